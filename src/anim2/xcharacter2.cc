//------------------------------------------------------------------------------
//  xCharacter2: state switching and skeleton evaluation.
//------------------------------------------------------------------------------
#include "anim2/xcharacter2.h"
#include "anim2/xanimation.h"
#include "mathlib/quaternion.h"

namespace {

// Shared by every character; used only within one EvaluateSkeleton.
vector4 CurKeys[xAnimState::MaxCurves];
// PrevKeys receives the keys of the state being faded out. ScratchKeys is the working space passed
// to both Sample calls, and each array holds three keys per joint.
vector4 PrevKeys[xAnimState::MaxCurves];
vector4 ScratchKeys[xAnimState::MaxCurves];

// The x, y, z and w components map one to one onto the quaternion's components.
quaternion ToQuat(const vector4& v)
{
    return quaternion(v.x, v.y, v.z, v.w);
}

vector3 ToVector3(const vector4& v)
{
    return vector3(v.x, v.y, v.z);
}

}  // namespace

// Three cases. With no current state, the previous one becomes invalid. If the current state has
// finished its fade-in, it becomes the previous one. Otherwise the previous state is kept and the
// interrupted one is dropped. Example: the current state started at 2.0 with a fade of 0.5. A
// switch at 3.0 gives 1.0 > 0.5, so it becomes the previous state. A switch at 2.3 gives 0.3, so
// it does not. The comparison is strict: a switch at exactly 2.5 also keeps the older previous
// state.
void xCharacter2::SetActiveState(int stateIndex, float time)
{
    x_assert2(this->ValidStateIndex(stateIndex), "ValidStateIndex(stateIndex)");
    if (!this->curStateInfo.IsValid()) {
        this->prevStateInfo.stateIndex = -1;
        this->prevStateInfo.startTime = this->curStateInfo.startTime;
    } else if ((*this->animStateArray)[this->curStateInfo.stateIndex].GetFadeInTime() <
               time - this->curStateInfo.startTime) {
        this->prevStateInfo = this->curStateInfo;
    }
    // Otherwise the current state is still fading in: the new one fades in
    // from the state before it.
    this->curStateInfo.stateIndex = stateIndex;
    this->curStateInfo.startTime = time;
}

// Requires that SetActiveState has been called and that the state array and animation are set.
// Each call samples the current state, and the previous one while a fade is running, then writes
// every covered joint.
void xCharacter2::EvaluateSkeleton(float time, const xVariableContext* varContext)
{
    x_assert2(this->curStateInfo.IsValid(), "this->curStateInfo.IsValid()");
    x_assert2(this->animStateArray, "this->animStateArray");
    x_assert2(this->animation, "this->animation");

    float elapsed = time - this->curStateInfo.startTime;
    // A time before the state's start is clamped to zero elapsed, and the start is moved to this
    // time, so later calls measure from here.
    if (elapsed < 0.0f) {
        elapsed = 0.0f;
        this->curStateInfo.startTime = time;
    }
    xAnimState& cur = (*this->animStateArray)[this->curStateInfo.stateIndex];
    float lerp = 1.0f;
    bool blend = false;
    const float fade = cur.GetFadeInTime();
    // Blending needs a positive fade that is still running, a valid previous state, and a
    // successful sample of that state; otherwise the current keys are used alone.
    if (fade > 0.0f && fade > elapsed && this->prevStateInfo.IsValid()) {
        xAnimState& prev = (*this->animStateArray)[this->prevStateInfo.stateIndex];
        if (prev.Sample(time - this->prevStateInfo.startTime, this->animation, varContext, PrevKeys, ScratchKeys,
                        xAnimState::MaxCurves)) {
            blend = true;
            // Example: with a fade of 0.5 and 0.2 elapsed, lerp is 0.4, which is 40% of the way
            // from the previous pose to the current one.
            lerp = elapsed / fade;
        }
    }
    // If the current state cannot be sampled, no joint is written, even when the previous state
    // sampled.
    if (!cur.Sample(elapsed, this->animation, varContext, CurKeys, ScratchKeys, xAnimState::MaxCurves)) return;

    // A state whose clips drive fewer curves than the skeleton needs leaves
    // the remaining joints alone rather than reading stale keys.
    const int numCurves = cur.GetClipAt(0).GetNumCurves();
    // Keys are laid out as translate, rotate, scale for each joint, and the count comes from clip
    // 0 of the state. Example: 10 curves give 3 joints, and the tenth curve is ignored.
    const int numJoints = X_MIN(this->skeleton.GetNumJoints(), numCurves / 3);
    for (int j = 0; j < numJoints; j++) {
        vector4 t = CurKeys[3 * j];
        quaternion r = ToQuat(CurKeys[3 * j + 1]);
        vector4 s = CurKeys[3 * j + 2];
        if (blend) {
            const vector4& pt = PrevKeys[3 * j];
            const vector4& ps = PrevKeys[3 * j + 2];
            t = pt + (t - pt) * lerp;
            // Rotation is slerped while translation and scale are lerped, so the blended rotation
            // stays a unit rotation between the two poses.
            r = quaternion::Slerp(ToQuat(PrevKeys[3 * j + 1]), r, lerp);
            s = ps + (s - ps) * lerp;
        }
        xCharJoint& joint = this->skeleton.GetJointAt(j);
        joint.SetTranslate(ToVector3(t));
        joint.SetRotate(r);
        joint.SetScale(ToVector3(s));
        // All three channels are set before Evaluate, and joints are processed in index order.
        joint.Evaluate();
    }
}
