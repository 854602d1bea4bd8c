//------------------------------------------------------------------------------
//  xCharSkeleton: joints by index, parents linked inside the skeleton.
//------------------------------------------------------------------------------
#include "character/xcharskeleton.h"

// Copied joints still point at the source's parents, so the parent pointers are rebuilt into this
// skeleton's own array.
xCharSkeleton::xCharSkeleton(const xCharSkeleton& src) : joints(src.joints)
{
    this->LinkParents();
}

xCharSkeleton& xCharSkeleton::operator=(const xCharSkeleton& src)
{
    if (this != &src) {
        this->joints = src.joints;
        this->LinkParents();
    }
    return *this;
}

// Parent pointers are rebuilt from the indices. This must run again after anything that moves the
// joint array.
void xCharSkeleton::LinkParents()
{
    for (int i = 0; i < this->joints.Size(); i++) {
        xCharJoint& j = this->joints[i];
        int p = j.GetParentJointIndex();
        j.SetParentJoint(-1 == p ? nullptr : &this->joints[p]);
    }
}

void xCharSkeleton::BeginJoints(int num)
{
    x_assert2(num > 0, "num > 0");
    // Reserving num up front means the appends never reallocate, so the parent pointers that
    // SetJoint takes stay valid. Until SetJoint runs, every joint is a default root.
    this->joints.Reinit(num, num);
    for (int i = 0; i < num; i++) this->joints.Append(xCharJoint());
}

// The parent pointer is set before SetPose so that the model-space pose includes the parent's.
// Joints must therefore be set parent first.
void xCharSkeleton::SetJoint(int index, int parentIndex, const vector3& t, const quaternion& r, const vector3& s)
{
    xCharJoint joint;
    joint.SetParentJointIndex(parentIndex);
    if (-1 != parentIndex) {
        x_assert2(parentIndex >= 0 && parentIndex < this->joints.Size(),
                  "parentIndex >= 0 && parentIndex < this->joints.Size()");
        joint.SetParentJoint(&this->joints[parentIndex]);
    }
    joint.SetPose(t, r, s);
    // The index is checked only after the pose is computed. Nothing is stored before the check,
    // because the joint is still a local copy.
    x_assert2(index >= 0 && index < this->joints.Size(), "index >= 0 && index < this->joints.Size()");
    this->joints[index] = joint;
}

// Index order evaluates parents first only if every parent has a lower index than its children.
void xCharSkeleton::Evaluate()
{
    for (int i = 0; i < this->joints.Size(); i++) this->joints[i].Evaluate();
}

xCharJoint& xCharSkeleton::GetJointAt(int index)
{
    x_assert2(index >= 0 && index < this->joints.Size(), "index >= 0 && index < this->joints.Size()");
    return this->joints[index];
}

const xCharJoint& xCharSkeleton::GetJointAt(int index) const
{
    x_assert2(index >= 0 && index < this->joints.Size(), "index >= 0 && index < this->joints.Size()");
    return this->joints[index];
}
