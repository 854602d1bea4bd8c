//------------------------------------------------------------------------------
//  xMemoryAnimation: loading through the file readers, and sampling.
//------------------------------------------------------------------------------
#include "anim2/xmemoryanimation.h"
#include "anim2/xanimfile.h"
#include "kernel/xkernelserver.h"
#include "mathlib/quaternion.h"

X_IMPLEMENT_CLASS_NOCMDS(xMemoryAnimation, "xanimation");

xMemoryAnimation::xMemoryAnimation() {}

// The qualified call runs this class's UnloadResource directly rather than through virtual
// dispatch.
xMemoryAnimation::~xMemoryAnimation()
{
    if (this->IsLoaded()) this->xMemoryAnimation::UnloadResource();
}

// The reader is chosen by file extension. Any other extension returns false and leaves the state
// unloaded; the state becomes Valid only after a successful read.
bool xMemoryAnimation::LoadResource()
{
    x_assert2(this->IsUnloaded(), "this->IsUnloaded()");
    const xString filename = this->GetFilename();
    bool ok;
    if (xAnimFile::HasExtension(filename.Get(), "xanim2")) ok = this->LoadXanim2();
    else if (xAnimFile::HasExtension(filename.Get(), "xax2")) ok = this->LoadXax2();
    else return false;
    if (ok) this->SetState(Valid);
    return ok;
}

// A broken animation file is as fatal as a missing one: the game's data is
// damaged. The reader's message names the file.
bool xMemoryAnimation::LoadXanim2()
{
    x_assert2(this->IsUnloaded(), "this->IsUnloaded()");
    xAnimFile::Data data;
    std::string error;
    if (!xAnimFile::ReadXanim2(this->GetFilename().Get(), data, error)) x_error("%s", error.c_str());
    // The parsed arrays are swapped in without copying the keys, and the old contents are freed
    // along with data.
    this->groupArray.swap(data.groups);
    this->keyArray.swap(data.keys);
    return true;
}

// Identical to LoadXanim2 except for the reader it calls.
bool xMemoryAnimation::LoadXax2()
{
    x_assert2(this->IsUnloaded(), "this->IsUnloaded()");
    xAnimFile::Data data;
    std::string error;
    if (!xAnimFile::ReadXax2(this->GetFilename().Get(), data, error)) x_error("%s", error.c_str());
    this->groupArray.swap(data.groups);
    this->keyArray.swap(data.keys);
    return true;
}

// Only the keys are cleared here, and the base unload runs only when loaded. The state is set to
// Unloaded on every call.
void xMemoryAnimation::UnloadResource()
{
    if (this->IsLoaded()) {
        this->keyArray.clear();
        xAnimation::UnloadResource();
    }
    this->SetState(Unloaded);
}

int xMemoryAnimation::GetByteSize()
{
    // Counts 16 bytes for each vector4 key (four 4-byte floats); group data is not counted.
    return (int)this->keyArray.size() * 16;
}

const vector4& xMemoryAnimation::GetKeyAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->keyArray.size());
    return this->keyArray[index];
}

// Forwards to the static Sample with this object's own key array.
void xMemoryAnimation::SampleCurves(float time, int groupIndex, int firstCurve, int numCurves, vector4* keys)
{
    Sample(this->GetGroupAt(groupIndex), this->keyArray, time, firstCurve, numCurves, keys);
}

void xMemoryAnimation::Sample(const Group& group, const std::vector<vector4>& keys, float time, int firstCurve,
                              int numCurves, vector4* out)
{
    x_assert(out);
    int k0, k1;
    float fraction;
    // k0 and k1 are key offsets relative to each curve's first key, so all animated curves of a
    // group share one time grid and one fraction.
    group.TimeToIndex(time, k0, k1, fraction);
    const int numKeys = (int)keys.size();
    for (int i = 0; i < numCurves; i++) {
        const Curve& curve = group.GetCurveAt(firstCurve + i);
        // A firstKeyIndex of -1 marks a constant curve, which returns constValue at any time.
        if (-1 == curve.firstKeyIndex) {
            out[i] = curve.constValue;
            continue;
        }
        // Example: a curve with firstKeyIndex 40 at k0 3 and k1 4 reads keys 43 and 44.
        const int i0 = curve.firstKeyIndex + k0;
        const int i1 = curve.firstKeyIndex + k1;
        x_assert(i0 >= 0 && i0 < numKeys && i1 >= 0 && i1 < numKeys);
        const vector4& v0 = keys[i0];
        const vector4& v1 = keys[i1];
        switch (curve.ipolType) {
        // Step returns the earlier key and ignores the fraction.
        case Curve::Step: out[i] = v0; break;
        case Curve::Quat: {
            quaternion q = quaternion::Slerp(quaternion(v0), quaternion(v1), fraction);
            out[i] = vector4(q.x, q.y, q.z, q.w);
            break;
        }
        case Curve::Linear:
            out[i].x = v0.x + (v1.x - v0.x) * fraction;
            out[i].y = v0.y + (v1.y - v0.y) * fraction;
            out[i].z = v0.z + (v1.z - v0.z) * fraction;
            out[i].w = v0.w + (v1.w - v0.w) * fraction;
            break;
        // Any other interpolation type is reported through x_error.
        default: x_error("xMemoryAnimation::SampleCurves(): invalid curveIpolType %d!", (int)curve.ipolType);
        }
    }
}
