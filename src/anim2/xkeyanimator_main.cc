//------------------------------------------------------------------------------
//  xKeyAnimator: sampling keys.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "anim2/xkeyanimator.h"
#include <cmath>

X_IMPLEMENT_CLASS_NOCMDS(xKeyAnimator, "xanimator");

xKeyAnimator::xKeyAnimator() {}

xKeyAnimator::~xKeyAnimator() {}

// Each of the four components is lerped between keys i-1 and i. Example: x from 0 to 10 at lerp
// 0.25 gives 2.5. On failure, out is left unchanged, so callers keep the node's current value.
bool xKeyAnimator::SampleKey(float t, const xArray<xAnimKey<vector4>>& keys, vector4& out) const
{
    int i;
    float lerp;
    if (!this->LocateKey(t, keys, i, lerp)) return false;
    const vector4& v0 = keys.At(i - 1).value;
    const vector4& v1 = keys.At(i).value;
    out.x = v0.x + (v1.x - v0.x) * lerp;
    out.y = v0.y + (v1.y - v0.y) * lerp;
    out.z = v0.z + (v1.z - v0.z) * lerp;
    out.w = v0.w + (v1.w - v0.w) * lerp;
    return true;
}
