#ifndef X_CHARJOINT_H
#define X_CHARJOINT_H
//------------------------------------------------------------------------------
//  xCharJoint: one joint of a character skeleton. The bind pose (set once
//  through SetPose) gives poseMatrix and its inverse; the animated
//  translate, rotate and scale give matrix on Evaluate, and the skin
//  matrices move a bind-pose vertex to the current pose.
//
//  Matrices are row-vector matrices: a point p becomes p * M, products
//  read left to right in the order they are applied. A plain value type;
//  the parent pointer refers into the same skeleton and is not owned.
//------------------------------------------------------------------------------
#include "mathlib/matrix.h"
#include "mathlib/quaternion.h"
#include "mathlib/vector.h"

class xCharJoint {
public:
    xCharJoint();

    // Defines the bind pose relative to the parent (which must have its
    // pose already) and makes the local pose the current matrix.
    void SetPose(const vector3& t, const quaternion& r, const vector3& s);
    // Brings matrix and the skin matrices up to date; a parent contributes
    // its matrix as it is at this moment.
    void Evaluate();

    void SetParentJointIndex(int i) { this->parentJointIndex = i; }
    int GetParentJointIndex() const { return this->parentJointIndex; }
    void SetParentJoint(xCharJoint* p) { this->parentJoint = p; }
    xCharJoint* GetParentJoint() const { return this->parentJoint; }

    void SetTranslate(const vector3& t) { this->translate = t; this->matDirty = true; }
    void SetRotate(const quaternion& r) { this->rotate = r; this->matDirty = true; }
    void SetScale(const vector3& s) { this->scale = s; this->matDirty = true; }
    const vector3& GetTranslate() const { return this->translate; }
    const quaternion& GetRotate() const { return this->rotate; }
    const vector3& GetScale() const { return this->scale; }
    const vector3& GetPoseTranslate() const { return this->poseTranslate; }
    const quaternion& GetPoseRotate() const { return this->poseRotate; }
    const vector3& GetPoseScale() const { return this->poseScale; }
    bool IsMatDirty() const { return this->matDirty; }

    const matrix44& GetPoseMatrix() const { return this->poseMatrix; }
    const matrix44& GetInvPoseMatrix() const { return this->invPoseMatrix; }
    const matrix44& GetMatrix() const { return this->matrix; }
    const matrix44& GetSkinMatrix44() const { return this->skinMatrix44; }
    const matrix33& GetSkinMatrix33() const { return this->skinMatrix33; }

private:
    // scale(s) . rotation(r), with t as the translation row.
    static matrix44 LocalMatrix(const vector3& t, const quaternion& r, const vector3& s);

    vector3 poseTranslate;
    quaternion poseRotate;
    vector3 poseScale;
    vector3 translate;
    quaternion rotate;
    vector3 scale;
    matrix44 poseMatrix;
    matrix44 invPoseMatrix;
    matrix44 matrix;
    matrix44 skinMatrix44;
    matrix33 skinMatrix33;
    int parentJointIndex;
    xCharJoint* parentJoint;
    bool matDirty;
    // The joint relative to its parent, kept apart from matrix so that
    // evaluating an unchanged joint again does not fold its parent in twice.
    matrix44 localMatrix;
};

#endif
