#ifndef SCHOLIX_SATURATE_H
#define SCHOLIX_SATURATE_H
//------------------------------------------------------------------------------
//  Integer sums and products of the economy that stop at the ends of the
//  int range. Money, wages, stocks and points may come from a saved game
//  at any value its lines accept; a sum past the range must stay at the
//  end a player would expect, not wrap to the other sign.
//------------------------------------------------------------------------------
#include <cstdint>

inline int x_satclamp(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int)v;
}

inline int x_satadd(int a, int b)
{
    return x_satclamp((int64_t)a + (int64_t)b);
}

inline int x_satsub(int a, int b)
{
    return x_satclamp((int64_t)a - (int64_t)b);
}

// A figure that grows by b and stops at most as well: stocks and fire
// points stay within what a saved game's lines accept, so that a game
// saved after they grew loads again. A figure already above most is not
// cut down by adding to it.
inline int x_satadd(int a, int b, int most)
{
    const int sum = x_satadd(a, b);
    if ((b > 0) && (sum > most)) return (a > most) ? a : most;
    return sum;
}

// A figure that moves both ways and stops at either end of what a saved
// game's lines accept: the changes scripted events make, which may push
// the figure up or down. A figure already beyond an end is not pulled in
// by a change that moves it further out.
inline int x_satadd(int a, int b, int least, int most)
{
    const int sum = x_satadd(a, b);
    if ((b > 0) && (sum > most)) return (a > most) ? a : most;
    if ((b < 0) && (sum < least)) return (a < least) ? a : least;
    return sum;
}

// Both factors are ints, so their product fits in 64 bits.
inline int x_satmul(int a, int b)
{
    return x_satclamp((int64_t)a * (int64_t)b);
}

#endif
