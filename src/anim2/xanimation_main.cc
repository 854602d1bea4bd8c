//------------------------------------------------------------------------------
//  xAnimation: groups, curves and the time-to-key rule.
//------------------------------------------------------------------------------
#include "anim2/xanimation.h"
#include "kernel/xkernelserver.h"
#include <cmath>
#include <cstring>

X_IMPLEMENT_CLASS_NOCMDS(xAnimation, "xresource");

xAnimation::Curve::IpolType xAnimation::Curve::StringToIpolType(const char* str)
{
    x_assert(str);
    // Any string that matches none of these words falls to Linear, so "linear" and a misspelt word
    // both read as linear interpolation.
    if (0 == strcmp(str, "none")) return None;
    if (0 == strcmp(str, "step")) return Step;
    if (0 == strcmp(str, "quat")) return Quat;
    return Linear;
}

const char* xAnimation::Curve::IpolTypeToString(IpolType t)
{
    switch (t) {
    case None: return "none";
    case Step: return "step";
    case Quat: return "quat";
    default: return "linear";
    }
}

xAnimation::LoopType xAnimation::Group::StringToLoopType(const char* str)
{
    x_assert(str);
    // Only the exact word "repeat" gives Repeat; every other string, misspelt ones too, clamps.
    return (0 == strcmp(str, "repeat")) ? Repeat : Clamp;
}

const char* xAnimation::Group::LoopTypeToString(LoopType t)
{
    return (Repeat == t) ? "repeat" : "clamp";
}

xAnimation::Curve& xAnimation::Group::GetCurveAt(int index)
{
    x_assert(index >= 0 && index < (int)this->curves.size());
    return this->curves[index];
}

const xAnimation::Curve& xAnimation::Group::GetCurveAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->curves.size());
    return this->curves[index];
}

// Turns a time into two neighbouring keys and the fraction between them: x = time / keyTime counts
// keys, its integer part less startKey picks key 0, the next key follows, and both are scaled by
// keyStride into key-array offsets. Example: keyTime 0.5, time 1.3, startKey 0, numKeys 2: x 2.6,
// k0 2, k1 3, fraction 0.6; Repeat wraps them to 0 and 1, Clamp holds both at 1.
void xAnimation::Group::TimeToIndex(float time, int& keyIndex0, int& keyIndex1, float& fraction) const
{
    x_assert(this->numKeys > 0);
    x_assert(this->keyTime > 0.0f);
    float x = time / this->keyTime;
    // Beyond the range of an int the key number would be undefined; such
    // times (and a time that is not a number) stand at the nearest end.
    const float limit = 2147483520.0f;
    if (!(x == x)) x = 0.0f;
    else if (x > limit) x = limit;
    else if (x < -limit) x = -limit;
    int i = (int)x;
    fraction = x - (float)i;
    // long long keeps the subtraction of startKey and the +1 from overflowing int before the wrap
    // or clamp.
    long long k0 = (long long)i - this->startKey;
    long long k1 = k0 + 1;
    if (Repeat == this->loopType) {
        // C++ % keeps the sign of the dividend, so a negative remainder is lifted by numKeys: k0
        // -3 with 4 keys stays -3, then becomes 1.
        k0 %= this->numKeys;
        if (k0 < 0) k0 += this->numKeys;
        k1 %= this->numKeys;
        if (k1 < 0) k1 += this->numKeys;
    } else {
        if (k0 < 0) k0 = 0;
        else if (k0 >= this->numKeys) k0 = this->numKeys - 1;
        if (k1 < 0) k1 = 0;
        else if (k1 >= this->numKeys) k1 = this->numKeys - 1;
    }
    x_assert2((k0 >= 0) && (k0 < this->numKeys), "(keyIndex0 >= 0) && (keyIndex0 < this->numKeys)");
    x_assert2((k1 >= 0) && (k1 < this->numKeys), "(keyIndex1 >= 0) && (keyIndex1 < this->numKeys)");
    keyIndex0 = (int)(k0 * this->keyStride);
    keyIndex1 = (int)(k1 * this->keyStride);
}

xAnimation::xAnimation() {}

xAnimation::~xAnimation()
{
    // The qualified call names this class's own UnloadResource; during destruction the parts of a
    // derived object are already gone.
    if (this->IsLoaded()) this->xAnimation::UnloadResource();
}

void xAnimation::UnloadResource()
{
    this->groupArray.clear();
    this->SetState(Unloaded);
}

xAnimation::Group& xAnimation::GetGroupAt(int index)
{
    x_assert(index >= 0 && index < (int)this->groupArray.size());
    return this->groupArray[index];
}

const xAnimation::Group& xAnimation::GetGroupAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->groupArray.size());
    return this->groupArray[index];
}

// Empty here: it writes nothing into the given key array.
void xAnimation::SampleCurves(float, int, int, int, vector4*) {}
