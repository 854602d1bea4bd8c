#ifndef X_CHARSKELETON_H
#define X_CHARSKELETON_H
//------------------------------------------------------------------------------
//  xCharSkeleton: the joints of a character, indexed by joint index. A
//  parent must be set before its children (its pose is folded into
//  theirs). Copies link every joint to the parent inside the copy.
//------------------------------------------------------------------------------
#include "character/xcharjoint.h"
#include "util/xarray.h"

class xCharSkeleton {
public:
    xCharSkeleton() {}
    xCharSkeleton(const xCharSkeleton& src);
    xCharSkeleton& operator=(const xCharSkeleton& src);

    // Replaces the joints by num default joints.
    void BeginJoints(int num);
    void SetJoint(int index, int parentIndex, const vector3& t, const quaternion& r, const vector3& s);
    // Evaluates every joint in index order.
    void Evaluate();

    int GetNumJoints() const { return this->joints.Size(); }
    xCharJoint& GetJointAt(int index);
    const xCharJoint& GetJointAt(int index) const;

private:
    void LinkParents();

    xArray<xCharJoint> joints;
};

#endif
