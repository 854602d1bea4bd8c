//------------------------------------------------------------------------------
//  InterpolatedGfxObject
//------------------------------------------------------------------------------
#include "gameutil/interpolatedgfxobject.h"

// A fresh object has startTime 0 and duration 1, so its fraction reaches 1 once the clock passes
// 1.
InterpolatedGfxObject::InterpolatedGfxObject() : duration(1.0), startTime(0.0) {}

void InterpolatedGfxObject::MoveTo(const vector3& p)
{
    // The new move starts from the previous target, not from where the object is drawn now. Only
    // the position of the end changes, so the end keeps its rotation.
    this->startTransform = this->endTransform;
    this->startTime = this->GetTime();
    this->endTransform.SetPosition(p);
}

float InterpolatedGfxObject::GetFraction() const
{
    // Without these limits a duration of 0 divides by zero, and a clock
    // behind the start (or a negative duration) runs the object backwards
    // past its start.
    if (this->duration <= 0.0) return 1.0f;
    // For example, with startTime 10 and duration 2, time 11 gives 0.5 and time 13 gives 1.5,
    // which is clamped to 1.
    double f = (this->GetTime() - this->startTime) / this->duration;
    if (f < 0.0) f = 0.0;
    if (f > 1.0) f = 1.0;
    return (float)f;
}

void InterpolatedGfxObject::Render()
{
    const float f = this->GetFraction();
    transform44& t = this->GetTransform();
    const vector3 pivot = this->endTransform.GetRotatePivot();
    t.SetRotatePivot(pivot);
    t.SetRotatePivotTranslation(-pivot);

    const vector3& p0 = this->startTransform.GetPosition();
    const vector3& p1 = this->endTransform.GetPosition();
    this->SetPosition(p0 + (p1 - p0) * f);

    quaternion q0, q1;
    // A transform in Euler mode is read through its matrix, so both ends are blended as
    // quaternions of the same kind.
    if (this->startTransform.IsEulerMode() || this->endTransform.IsEulerMode()) {
        q0 = this->startTransform.GetMatrix().GetQuaternion();
        q1 = this->endTransform.GetMatrix().GetQuaternion();
    } else {
        q0 = this->startTransform.GetQuat();
        q1 = this->endTransform.GetQuat();
    }
    t.SetQuat(quaternion::Slerp(q0, q1, f));
    // Position and rotation both changed, so the world box is marked dirty before the base class
    // draws.
    this->SetWorldBoxDirty();
    GfxObject::Render();
}
