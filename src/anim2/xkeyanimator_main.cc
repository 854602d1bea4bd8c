//------------------------------------------------------------------------------
//  xKeyAnimator: sampling keys.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "anim2/xkeyanimator.h"
#include <cmath>

X_IMPLEMENT_CLASS_NOCMDS(xKeyAnimator, "xanimator");

xKeyAnimator::xKeyAnimator() {}

xKeyAnimator::~xKeyAnimator() {}

bool xKeyAnimator::SampleKey(float t, const xArray<xAnimKey<vector4>>& keys, vector4& out) const
{
    const int numKeys = keys.Size();
    if (numKeys < 2) return false;
    const float lastTime = keys.At(numKeys - 1).time;
    if (lastTime <= 0.0f) return false;
    // The add-key commands take any times, so a script can hand over keys
    // that do not start at 0; they are not sampled rather than trusted.
    const float firstTime = keys.At(0).time;
    if (0.0f != firstTime) return false;

    if (Loop == this->loopType) t = t - lastTime * floorf(t / lastTime);
    if (t < firstTime) t = firstTime;
    else if (t >= lastTime) t = lastTime - 0.001f;

    int i = 1;
    while (i < numKeys && !(keys.At(i).time > t)) i++;
    // A time that is not a number finds no later key.
    if (i >= numKeys) return false;
    const xAnimKey<vector4>& k0 = keys.At(i - 1);
    const xAnimKey<vector4>& k1 = keys.At(i);
    const float lerp = (t - k0.time) / (k1.time - k0.time);
    out.x = k0.value.x + (k1.value.x - k0.value.x) * lerp;
    out.y = k0.value.y + (k1.value.y - k0.value.y) * lerp;
    out.z = k0.value.z + (k1.value.z - k0.value.z) * lerp;
    out.w = k0.value.w + (k1.value.w - k0.value.w) * lerp;
    return true;
}
