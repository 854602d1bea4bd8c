//------------------------------------------------------------------------------
//  xCharJoint: bind pose and evaluation.
//------------------------------------------------------------------------------
#include "character/xcharjoint.h"

// A parentJointIndex of -1 marks a root. matDirty starts false, so Evaluate uses the localMatrix
// that SetPose stored.
xCharJoint::xCharJoint()
    : poseTranslate(0.0f, 0.0f, 0.0f),
      poseScale(1.0f, 1.0f, 1.0f),
      translate(0.0f, 0.0f, 0.0f),
      scale(1.0f, 1.0f, 1.0f),
      parentJointIndex(-1),
      parentJoint(nullptr),
      matDirty(false)
{
}

// Scale, then rotation, then translation, applied in that order to row vectors; the translation
// sits in row 3.
matrix44 xCharJoint::LocalMatrix(const vector3& t, const quaternion& r, const vector3& s)
{
    matrix44 m;
    m.Scale(s);
    m = m * matrix44(r);
    m.SetTranslation(m.GetTranslation() + t);
    return m;
}

void xCharJoint::SetPose(const vector3& t, const quaternion& r, const vector3& s)
{
    this->poseTranslate = t;
    this->poseRotate = r;
    this->poseScale = s;
    this->poseMatrix = LocalMatrix(t, r, s);
    this->localMatrix = this->poseMatrix;
    this->matrix = this->poseMatrix;
    // The pose becomes model-space through the parent's pose, which must already be set. This is
    // why parents must be posed before their children. localMatrix and matrix stay local.
    if (this->parentJoint) this->poseMatrix = this->poseMatrix * this->parentJoint->poseMatrix;
    // A singular pose has no inverse: the previous one stays.
    matrix44 inv = this->poseMatrix;
    if (inv.InvertAffine()) this->invPoseMatrix = inv;
}

void xCharJoint::Evaluate()
{
    if (this->matDirty) {
        this->localMatrix = LocalMatrix(this->translate, this->rotate, this->scale);
        this->matDirty = false;
    }
    this->matrix = this->localMatrix;
    // The parent must already have been evaluated in the same pass. xCharSkeleton evaluates by
    // index, so a parent needs a lower index than its children.
    if (this->parentJoint) this->matrix = this->matrix * this->parentJoint->matrix;
    // The inverse bind pose followed by the current matrix moves a bind-pose vertex to its current
    // place. The result is the identity while the joint rests in its pose.
    this->skinMatrix44 = this->invPoseMatrix * this->matrix;
    // skinMatrix33 is the upper-left 3x3 block: the rotation and scale part, without the
    // translation.
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) this->skinMatrix33.m[i][j] = this->skinMatrix44.m[i][j];
    }
}
