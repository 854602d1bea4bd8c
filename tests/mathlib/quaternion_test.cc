//------------------------------------------------------------------------------
//  Tests of quaternion.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "mathexpect.h"
#include <cmath>
#include "mathlib/quaternion.h"
#include "mathlib/matrix.h"

namespace {

const float kQuatTol = 1e-6f;

void ExpectQuat(const quaternion& expected, const quaternion& actual, float tol = kQuatTol)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
    EXPECT_NEAR(expected.w, actual.w, tol);
}


quaternion AboutY(float angle)
{
    quaternion q;
    q.SetRotateAxisAngle(vector3(0, 1, 0), angle);
    return q;
}

TEST(Quaternion, SlerpHalfwayIsHalfTheRotation)
{
    const float quarter = (float) (X_PI / 2);
    quaternion r = quaternion::Slerp(quaternion(), AboutY(quarter), 0.5f);
    ExpectQuat(quaternion(0, std::sin((float) (X_PI / 8)), 0, std::cos((float) (X_PI / 8))), r);
    ExpectQuat(quaternion(), quaternion::Slerp(quaternion(), AboutY(quarter), 0.0f));
    ExpectQuat(AboutY(quarter), quaternion::Slerp(quaternion(), AboutY(quarter), 1.0f));
}

// q and -q are the same rotation; the interpolation stays on it.
TEST(Quaternion, SlerpBetweenQAndMinusQKeepsTheRotation)
{
    quaternion q(0.1f, 0.7f, -0.7f, 0.1f);
    q.Normalize();
    for (float t : { 0.0f, 0.3f, 1.0f }) {
        quaternion r = quaternion::Slerp(q, -q, t);
        ExpectMatrix(matrix44(q), matrix44(r), 1e-5f);
        EXPECT_NEAR(1.0f, r.Length(), kQuatTol);
    }
}

// With a negative dot product the first quaternion is negated, so the
// interpolation takes the shorter arc: halfway between no rotation and a
// quarter turn is an eighth turn even when the target is given as -q.
TEST(Quaternion, SlerpTakesTheShorterArc)
{
    const float quarter = (float) (X_PI / 2);
    quaternion r = quaternion::Slerp(quaternion(), -AboutY(quarter), 0.5f);
    matrix44 expected;
    expected.RotateY((float) (X_PI / 4));
    ExpectMatrix(expected, matrix44(r), 1e-5f);
    // It is q0 that is negated, so the result lies on the side of q1.
    ExpectQuat(-AboutY((float) (X_PI / 4)), r);
}

// When 1 - dot < 0.05 the weights are 1 - t and t; the blend is not
// normalised. Above that, the spherical weights keep unit length.
TEST(Quaternion, SlerpBlendsNearlyEqualRotationsLinearly)
{
    struct Case { float k; bool linear; };
    const Case cases[] = { { 0.9999f, true }, { 0.96f, true }, { 0.94f, false }, { 0.5f, false } };
    const float t = 0.25f;
    for (const Case& c : cases) {
        const quaternion q1(std::sqrt(1.0f - c.k * c.k), 0.0f, 0.0f, c.k);
        quaternion r = quaternion::Slerp(quaternion(), q1, t);
        if (c.linear) {
            ExpectQuat(quaternion((1 - t) * 0.0f + t * q1.x, 0, 0, (1 - t) * 1.0f + t * q1.w), r);
            EXPECT_LT(r.Length(), 1.0f) << c.k;
        } else {
            EXPECT_NEAR(1.0f, r.Length(), 1e-5f) << c.k;
            // The angle grows in proportion to t.
            EXPECT_NEAR(t * std::acos(c.k), std::acos(r.w), 1e-5f) << c.k;
        }
    }
}

// Euler angles apply about x first, then y, then z, like the matrices.
TEST(Quaternion, SetEulerMatchesTheMatrixOrder)
{
    const vector3 e(0.3f, -0.7f, 1.1f);
    matrix44 m;
    m.RotateX(e.x);
    m.RotateY(e.y);
    m.RotateZ(e.z);
    quaternion q;
    q.SetEuler(e);
    ExpectMatrix(m, matrix44(q), 1e-5f);
}

// The product rotates by the right operand first.
TEST(Quaternion, ProductAndRotate)
{
    quaternion a, b;
    a.SetRotateAxisAngle(vector3(1, 0, 0), 0.4f);
    b.SetRotateAxisAngle(vector3(0, 0, 1), -1.2f);
    ExpectMatrix(matrix44(b) * matrix44(a), matrix44(a * b), 1e-5f);

    const float quarter = (float) (X_PI / 2);
    vector3 v = AboutY(quarter).Rotate(vector3(0, 0, 1));
    EXPECT_NEAR(1.0f, v.x, kQuatTol);
    EXPECT_NEAR(0.0f, v.y, kQuatTol);
    EXPECT_NEAR(0.0f, v.z, kQuatTol);

    quaternion inv = a;
    inv.Invert();
    ExpectQuat(quaternion(), a * inv);
}

} // namespace
