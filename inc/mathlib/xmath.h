#ifndef X_MATH_H
#define X_MATH_H
//------------------------------------------------------------------------------
//  Scalar helpers shared by the math value types.
//------------------------------------------------------------------------------
#include <cmath>

#ifndef X_PI
#define X_PI 3.1415926535897932384626433832795028841971693993751
#endif

// Below this length a vector has no usable direction; normalising leaves it
// as it is.
#define X_TINY_LENGTH 1e-7f

// Arc cosine with the argument clamped to -1..1, so that rounding just past
// the domain does not give NaN.
inline float x_acos(float x)
{
    if (x < -1.0f) x = -1.0f;
    if (x > 1.0f) x = 1.0f;
    return (float) std::acos(x);
}

// Linear blend a + (b - a) * t.
// Degrees to radians and back, for every script command that takes or
// answers angles in degrees. The two float factors are multiplied one after
// the other (not folded into one constant) so that saved angles read back
// to the same float values as before.
inline float x_deg2rad(float deg)
{
    return deg * (float)X_PI * 0.0055555557f;
}

inline float x_rad2deg(float rad)
{
    return rad * 180.0f * 0.31830987f;
}

inline float x_lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The value clamped to lower..upper.
inline float x_clamp(float val, float lower, float upper)
{
    if (val < lower) return lower;
    if (val > upper) return upper;
    return val;
}

#endif
