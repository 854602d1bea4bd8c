//------------------------------------------------------------------------------
//  Tests of transform44 and transform33.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "mathexpect.h"
#include <cmath>
#include "mathlib/transform44.h"
#include "mathlib/transform33.h"

namespace {

const float kTransformTol = 1e-5f;
const float kTransformHalfPi = (float) (X_PI / 2);



TEST(Transform44, NewTransform)
{
    transform44 t;
    EXPECT_EQ(0, t.GetFlags());
    EXPECT_EQ(vector3(1, 1, 1), t.GetScale());
    EXPECT_TRUE(t.GetQuat().IsIdentity());
    EXPECT_EQ(matrix44(), t.GetMatrix());
}

TEST(Transform44, OnlyPositionGivesATranslation)
{
    transform44 t;
    t.SetPosition(vector3(0, 5, 0));
    EXPECT_TRUE(t.IsDirty());
    matrix44 expected;
    expected.SetTranslation(vector3(0, 5, 0));
    EXPECT_EQ(expected, t.GetMatrix());
    EXPECT_FALSE(t.IsDirty());
}

// Euler angles apply about x first: (0, 1, 0) turns to (0, 0, 1) about x and
// then to (1, 0, 0) about y. The other order would leave it at (0, 0, 1).
TEST(Transform44, EulerOrderIsXThenYThenZ)
{
    transform44 t;
    t.SetEuler(vector3(kTransformHalfPi, kTransformHalfPi, 0));
    EXPECT_TRUE(t.IsEulerMode());
    ExpectVec3(vector3(1, 0, 0), vector3(0, 1, 0) * t.GetMatrix(), kTransformTol);

    quaternion q;
    q.SetEuler(vector3(0.3f, -0.7f, 1.1f));
    transform44 e, r;
    e.SetEuler(vector3(0.3f, -0.7f, 1.1f));
    r.SetQuat(q);
    EXPECT_FALSE(r.IsEulerMode());
    ExpectMatrix(e.GetMatrix(), r.GetMatrix(), kTransformTol);
}

// A point is scaled about the scale pivot, rotated about the rotate pivot,
// then moved by the pivot translation and the position.
TEST(Transform44, Pivots)
{
    transform44 t;
    t.SetScale(vector3(2, 2, 2));
    t.SetScalePivot(vector3(1, 0, 0));
    t.SetRotatePivot(vector3(0, 0, 1));
    t.SetEuler(vector3(0, kTransformHalfPi, 0));
    t.SetRotatePivotTranslation(vector3(0, 3, 0));
    t.SetPosition(vector3(10, 0, 0));
    // (2,0,1) - sp = (1,0,1); * 2 = (2,0,2); + sp = (3,0,2); - rp = (3,0,1);
    // about y by 90°: (1,0,-3); + rp = (1,0,-2); + (0,3,0) + (10,0,0).
    ExpectVec3(vector3(11, 3, -2), vector3(2, 0, 1) * t.GetMatrix(), kTransformTol);
    // The scale pivot itself does not move under the scale.
    transform44 s;
    s.SetScale(vector3(2, 3, 4));
    s.SetScalePivot(vector3(1, 1, 1));
    ExpectVec3(vector3(1, 1, 1), vector3(1, 1, 1) * s.GetMatrix(), kTransformTol);
    ExpectVec3(vector3(3, 4, 5), vector3(2, 2, 2) * s.GetMatrix(), kTransformTol);
}

// Pivot values only count while their flags are on.
TEST(Transform44, PivotFlags)
{
    transform44 t;
    t.SetRotatePivot(vector3(5, 0, 0));
    t.SetQuat(quaternion(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    EXPECT_TRUE(t.CheckFlag(transform44::UseRotatePivot));
    ExpectVec3(vector3(5, -5, 0), vector3(0, 0, 0) * t.GetMatrix(), kTransformTol);
    t.SetFlag(transform44::UseRotatePivot, false);
    EXPECT_TRUE(t.IsDirty());
    ExpectVec3(vector3(0, 0, 0), vector3(0, 0, 0) * t.GetMatrix(), kTransformTol);
}

TEST(Transform44, MatrixIsRebuiltOnlyWhenStale)
{
    transform44 t;
    t.SetPosition(vector3(1, 2, 3));
    const matrix44& m = t.GetMatrix();
    EXPECT_EQ(vector3(1, 2, 3), m.GetTranslation());
    EXPECT_FALSE(t.IsDirty());
    t.SetScale(vector3(2, 2, 2));
    EXPECT_TRUE(t.IsDirty());
    EXPECT_EQ(2.0f, t.GetMatrix().m[0][0]);
    // A copy keeps the cache and the flags.
    transform44 c = t;
    EXPECT_FALSE(c.IsDirty());
    EXPECT_EQ(t.GetMatrix(), c.GetMatrix());
}

// The texture transform acts on (u, v, 1): scale, turn about x by euler u,
// about y by euler v, then add the position to row 2.
TEST(Transform33, Matrix)
{
    transform33 t;
    EXPECT_FALSE(t.IsDirty());
    EXPECT_TRUE(matrix33().IsEqual(t.GetMatrix(), 0.0f));

    t.SetScale(vector2(2, 3));
    t.SetPosition(vector2(0.5f, 0.25f));
    EXPECT_TRUE(t.IsDirty());
    EXPECT_TRUE(matrix33(2, 0, 0, 0, 3, 0, 0.5f, 0.25f, 1).IsEqual(t.GetMatrix(), 0.0f));
    EXPECT_FALSE(t.IsDirty());

    t.SetEuler(vector2(kTransformHalfPi, 0));
    EXPECT_TRUE(matrix33(2, 0, 0, 0, 0, 3, 0.5f, -0.75f, 0).IsEqual(t.GetMatrix(), 1e-6f));

    transform33 y;
    y.SetEuler(vector2(0, kTransformHalfPi));
    // Row 2 (0, 0, 1) becomes (1, 0, 0) and row 0 (1, 0, 0) becomes (0, 0, -1).
    EXPECT_TRUE(matrix33(0, 0, -1, 0, 1, 0, 1, 0, 0).IsEqual(y.GetMatrix(), 1e-6f));
}

} // namespace
