//------------------------------------------------------------------------------
//  Character joints and skeletons: bind poses through parents, evaluation
//  into skin matrices, copies that keep their own parent links.
//------------------------------------------------------------------------------
#include "character/xcharskeleton.h"
#include "support/xtestsupport.h"
#include "mathlib/mathexpect.h"
#include <cmath>

namespace {

const float HalfPi = 1.5707963f;

quaternion AboutZ(float angle)
{
    quaternion q;
    q.SetRotateAxisAngle(vector3(0, 0, 1), angle);
    return q;
}

// A root at (1, 0, 0) and a child one unit above it, both unrotated.
xCharSkeleton TwoJoints()
{
    xCharSkeleton s;
    s.BeginJoints(2);
    s.SetJoint(0, -1, vector3(1, 0, 0), quaternion(), vector3(1, 1, 1));
    s.SetJoint(1, 0, vector3(0, 1, 0), quaternion(), vector3(1, 1, 1));
    return s;
}

} // namespace

TEST(CharSkeletonTest, NewJointsAreAtRestWithoutParent)
{
    xCharSkeleton s;
    s.BeginJoints(3);
    ASSERT_EQ(3, s.GetNumJoints());
    const xCharJoint& j = s.GetJointAt(2);
    EXPECT_EQ(-1, j.GetParentJointIndex());
    EXPECT_EQ(nullptr, j.GetParentJoint());
    EXPECT_FALSE(j.IsMatDirty());
    EXPECT_TRUE(j.GetPoseRotate().IsIdentity() && j.GetRotate().IsIdentity());
    ExpectVec3(vector3(1, 1, 1), j.GetScale(), 0);
    ExpectVec3(vector3(1, 1, 1), j.GetPoseScale(), 0);
    EXPECT_EQ(matrix44(), j.GetSkinMatrix44());
    EXPECT_TRUE(j.GetSkinMatrix33().IsEqual(matrix33(), 0));
    // Beginning again replaces the joints.
    s.BeginJoints(1);
    EXPECT_EQ(1, s.GetNumJoints());
}

TEST(CharSkeletonTest, PoseFoldsInTheParentAndEvaluationMovesBindPoseVertices)
{
    xCharSkeleton s = TwoJoints();
    const xCharJoint& child = s.GetJointAt(1);
    EXPECT_EQ(&s.GetJointAt(0), child.GetParentJoint());
    // The child's bind pose is in skeleton space; its current matrix is
    // the local pose until evaluated.
    ExpectVec3(vector3(1, 1, 0), child.GetPoseMatrix().GetTranslation(), 1e-6f);
    ExpectVec3(vector3(0, 1, 0), child.GetMatrix().GetTranslation(), 1e-6f);
    ExpectMatrix(matrix44(), child.GetPoseMatrix() * child.GetInvPoseMatrix(), 1e-6f);

    // Evaluated unchanged, the skin matrices leave bind-pose vertices alone.
    s.Evaluate();
    ExpectMatrix(matrix44(), child.GetSkinMatrix44(), 1e-6f);

    // Turning the child a quarter about z moves a vertex one unit above it
    // to its left; moving the root carries the child along.
    s.GetJointAt(1).SetTranslate(vector3(0, 1, 0));
    s.GetJointAt(1).SetRotate(AboutZ(HalfPi));
    s.GetJointAt(0).SetTranslate(vector3(1, 0, 5));
    EXPECT_TRUE(child.IsMatDirty());
    s.Evaluate();
    EXPECT_FALSE(child.IsMatDirty());
    ExpectVec3(vector3(0, 1, 5), vector3(1, 2, 0) * child.GetSkinMatrix44(), 1e-5f);
    ExpectVec3(vector3(1, 0, 5), vector3(1, 0, 0) * s.GetJointAt(0).GetSkinMatrix44(), 1e-5f);
    // The 3x3 skin matrix turns directions only.
    ExpectVec3(vector3(-1, 0, 0), vector3(0, 1, 0) * child.GetSkinMatrix33(), 1e-5f);
    // Evaluating an unchanged skeleton again gives the same matrices.
    const matrix44 once = child.GetMatrix();
    s.Evaluate();
    ExpectMatrix(once, child.GetMatrix(), 1e-6f);
}

TEST(CharSkeletonTest, ScaledPoseInvertsAndSingularPoseIsKept)
{
    xCharSkeleton s;
    s.BeginJoints(2);
    s.SetJoint(0, -1, vector3(0, 0, 2), AboutZ(HalfPi), vector3(2, 2, 2));
    const xCharJoint& j = s.GetJointAt(0);
    ExpectMatrix(matrix44(), j.GetPoseMatrix() * j.GetInvPoseMatrix(), 1e-5f);
    // (1, 0, 0) scaled to 2 and turned to +y, then lifted.
    ExpectVec3(vector3(0, 2, 2), vector3(1, 0, 0) * j.GetPoseMatrix(), 1e-5f);
    s.SetJoint(1, -1, vector3(1, 2, 3), quaternion(), vector3(0, 1, 1));
    EXPECT_EQ(matrix44(), s.GetJointAt(1).GetInvPoseMatrix());
}

TEST(CharSkeletonTest, AParentListedAfterItsChildIsOneEvaluationLate)
{
    xCharSkeleton s;
    s.BeginJoints(2);
    s.SetJoint(1, -1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1));
    s.SetJoint(0, 1, vector3(0, 1, 0), quaternion(), vector3(1, 1, 1));
    s.Evaluate();
    s.GetJointAt(1).SetTranslate(vector3(3, 0, 0));
    s.Evaluate();
    ExpectVec3(vector3(0, 1, 0), s.GetJointAt(0).GetMatrix().GetTranslation(), 1e-6f);
    s.Evaluate();
    ExpectVec3(vector3(3, 1, 0), s.GetJointAt(0).GetMatrix().GetTranslation(), 1e-6f);
}

TEST(CharSkeletonTest, CopiesLinkParentsInsideThemselves)
{
    xCharSkeleton original = TwoJoints();
    xCharSkeleton copy(original);
    xCharSkeleton assigned;
    assigned.BeginJoints(5);
    assigned = original;
    for (xCharSkeleton* s : {&copy, &assigned}) {
        ASSERT_EQ(2, s->GetNumJoints());
        EXPECT_EQ(&s->GetJointAt(0), s->GetJointAt(1).GetParentJoint());
        EXPECT_EQ(nullptr, s->GetJointAt(0).GetParentJoint());
        s->GetJointAt(0).SetTranslate(vector3(7, 0, 0));
        s->Evaluate();
        ExpectVec3(vector3(7, 1, 0), s->GetJointAt(1).GetMatrix().GetTranslation(), 1e-6f);
    }
    // The original was not touched by either.
    original.Evaluate();
    ExpectVec3(vector3(1, 1, 0), original.GetJointAt(1).GetMatrix().GetTranslation(), 1e-6f);
}

TEST(CharSkeletonTest, BadIndicesAreFatal)
{
    xCharSkeleton s;
    X_EXPECT_FATAL(s.BeginJoints(0), "num > 0");
    s.BeginJoints(2);
    X_EXPECT_FATAL(s.SetJoint(2, -1, vector3(), quaternion(), vector3(1, 1, 1)), "index >= 0");
    // A parent must exist before its children are set.
    X_EXPECT_FATAL(s.SetJoint(0, 2, vector3(), quaternion(), vector3(1, 1, 1)), "parentIndex >= 0");
}
