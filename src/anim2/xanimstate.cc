//------------------------------------------------------------------------------
//  xAnimClip, xAnimState: weighted clips sampled into one key per curve.
//------------------------------------------------------------------------------
#include "anim2/xanimstate.h"
#include "anim2/xanimation.h"
#include "variable/xvariablecontext.h"
#include "mathlib/quaternion.h"

// A clip covers numAnimCurves consecutive curves of a group, starting at firstAnimCurveIndex, and
// is weighted by a variable; its weight stays 0 until Sample reads it.
xAnimClip::xAnimClip(int firstAnimCurveIndex, int numAnimCurves, xVariable::Handle weightChnHandle)
    : numCurves(numAnimCurves), firstCurve(firstAnimCurveIndex), weight(0.0f), weightChannel(weightChnHandle)
{
    x_assert2(numAnimCurves >= 0, "numAnimCurves >= 0");
    x_assert2(firstAnimCurveIndex >= 0, "firstAnimCurveIndex >= 0");
    x_assert2(weightChnHandle != xVariable::InvalidHandle, "weightChnHandle != xVariable::InvalidHandle");
}

xAnimState& xAnimState::operator=(const xAnimState& rhs)
{
    // Self-assignment is skipped because Clear would empty rhs.clips before they were copied.
    if (this != &rhs) {
        this->clips.Clear();
        for (int i = 0; i < rhs.clips.Size(); i++) this->clips.Append(rhs.clips[i]);
        this->name = rhs.name;
        this->animGroupIndex = rhs.animGroupIndex;
        this->fadeInTime = rhs.fadeInTime;
    }
    return *this;
}

void xAnimState::BeginClips(int num)
{
    x_assert(num >= 0);
    this->clips.Clear();
    // Fills num default clips for SetClip to replace; SetClip's index assert needs BeginClips to
    // have run first.
    for (int i = 0; i < num; i++) this->clips.Append(xAnimClip());
}

void xAnimState::SetClip(int index, const xAnimClip& clip)
{
    x_assert(index >= 0 && index < this->clips.Size());
    // Clip 0 fixes the curve count: every other clip must cover as many curves, since all of them
    // blend into the same keyArray slots, so clip 0 has to be set first.
    if (index > 0) {
        x_assert2(this->clips[0].GetNumCurves() == clip.GetNumCurves(),
                  "this->clipArray[0].GetNumCurves() == clip.GetNumCurves()");
    }
    this->clips[index] = clip;
}

xAnimClip& xAnimState::GetClipAt(int index)
{
    x_assert(index >= 0 && index < this->clips.Size());
    return this->clips[index];
}

const xAnimClip& xAnimState::GetClipAt(int index) const
{
    x_assert(index >= 0 && index < this->clips.Size());
    return this->clips[index];
}

// Blends every clip into keyArray: weights are read and scaled to sum to 1, and each clip's curves
// are sampled into scratch and mixed in. Returns false, with keyArray untouched, when the weights
// do not sum above 0.
bool xAnimState::Sample(float time, xAnimation* animSource, const xVariableContext* varContext, vector4* keyArray,
                        vector4* scratch, int keyArraySize)
{
    x_assert2(animSource, "animSource");
    x_assert2(keyArray, "keyArray");
    x_assert(this->clips.Size() > 0);
    x_assert2(keyArraySize >= this->GetClipAt(0).GetNumCurves(), "keyArraySize >= this->GetClipAt(0).GetNumCurves()");
    x_assert2(varContext, "varContext");

    float sum = 0.0f;
    for (int i = 0; i < this->clips.Size(); i++) {
        xAnimClip& clip = this->clips[i];
        const xVariable* var = varContext->GetVariable(clip.GetWeightChannel());
        // A weight channel names any variable a scene file chose: only a
        // float weighs.
        float w = (var && xVariable::Float == var->GetType()) ? var->GetFloat() : 0.0f;
        clip.SetWeight(w);
        sum += w;
    }
    // Written as !(sum > 0) so a NaN sum also stops here.
    if (!(sum > 0.0f)) return false;

    const xAnimation::Group& group = animSource->GetGroupAt(this->animGroupIndex);
    float total = 0.0f;
    bool first = true;
    for (int i = 0; i < this->clips.Size(); i++) {
        const xAnimClip& clip = this->clips[i];
        // Scaled weight: raw weights 1 and 3 give the clips 0.25 and 0.75.
        const float w = clip.GetWeight() / sum;
        if (!(w > 0.0f)) continue;
        total += w;
        // l is this clip's share of the weight gathered so far, which makes the running slerp give
        // each clip its scaled weight. Example: weights 0.5, 0.25, 0.25 give l = 1 (copied), 0.25
        // / 0.75 = 1/3, then 0.25 / 1 = 0.25.
        const float l = w / total;
        const int num = clip.GetNumCurves();
        const int firstCurve = clip.GetFirstCurve();
        // A clip beyond its group's curves comes from a script line; the
        // group would be read past its end.
        x_assert(firstCurve + num <= group.GetNumCurves());
        // scratch must hold num entries; every clip overwrites it.
        animSource->SampleCurves(time, this->animGroupIndex, firstCurve, num, scratch);
        for (int k = 0; k < num; k++) {
            // Quaternion curves are blended by slerp, since summing rotations component by
            // component would not keep a unit rotation; other curves are summed as weighted
            // vectors.
            if (xAnimation::Curve::Quat == group.GetCurveAt(firstCurve + k).ipolType) {
                // The first contributing clip is copied, or scaled by its weight below, so
                // keyArray needs no content beforehand.
                if (first) keyArray[k] = scratch[k];
                else {
                    quaternion q0(keyArray[k].x, keyArray[k].y, keyArray[k].z, keyArray[k].w);
                    quaternion q1(scratch[k].x, scratch[k].y, scratch[k].z, scratch[k].w);
                    quaternion q = quaternion::Slerp(q0, q1, l);
                    keyArray[k] = vector4(q.x, q.y, q.z, q.w);
                }
            } else {
                if (first) keyArray[k] = scratch[k] * w;
                else keyArray[k] = keyArray[k] + scratch[k] * w;
            }
        }
        // first is cleared only after a clip has contributed; clips of zero weight that were
        // skipped leave it set.
        first = false;
    }
    return true;
}
