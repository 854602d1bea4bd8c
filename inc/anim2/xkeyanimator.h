#ifndef X_KEYANIMATOR_H
#define X_KEYANIMATOR_H
//------------------------------------------------------------------------------
//  xKeyAnimator (class "xkeyanimator"): an animator that samples an array
//  of time-keyed four-float values, linearly between neighbouring keys.
//------------------------------------------------------------------------------
#include "anim2/xanimator.h"
#include "mathlib/vector.h"
#include "util/xarray.h"

class xKeyAnimator : public xAnimator {
public:
    xKeyAnimator();
    ~xKeyAnimator() override;

    // Writes the value at time t into `out` and returns true; false (and
    // `out` untouched) for keys that cannot be sampled: fewer than two, a
    // last time of 0 or less, or a first time other than 0.
    bool SampleKey(float t, const xArray<xAnimKey<vector4>>& keys, vector4& out) const;
};

#endif
