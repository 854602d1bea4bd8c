//------------------------------------------------------------------------------
//  The engine's random generator.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

// Linear congruential generator with the C runtime's classic constants, so
// that a seed gives the same sequence on every platform.
static uint32_t x_randState = 1;

int x_rand(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return (int)((state >> 16) & X_RAND_MAX);
}

int x_rand()
{
    return x_rand(x_randState);
}

void x_srand(uint seed)
{
    x_randState = seed;
}
