//------------------------------------------------------------------------------
//  Tests of vector2, vector3 and vector4.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "mathexpect.h"
#include <cmath>
#include "mathlib/vector.h"

namespace {

// Tolerance for results that go through square roots or trig, where float rounding rules out exact
// equality.
const float kVectorTol = 1e-6f;


TEST(Vector3, LengthAndNormalize)
{
    // 9 + 16 + 144 = 169 has an exact root, so an exact float compare works here.
    EXPECT_FLOAT_EQ(13.0f, vector3(3.0f, 4.0f, 12.0f).Length());
    vector3 v(3.0f, 0.0f, -4.0f);
    v.Normalize();
    // (3, 0, -4) has length 5, so dividing by it gives (0.6, 0, -0.8).
    ExpectVec3(vector3(0.6f, 0.0f, -0.8f), v, kVectorTol);
    EXPECT_NEAR(1.0f, v.Length(), kVectorTol);
}

// Vectors of length 1e-7 or less have no usable direction and stay as they
// are; anything longer becomes a unit vector.
TEST(Vector3, NormalizeLeavesTinyVectorsUnchanged)
{
    struct Case { vector3 v; bool changes; };
    // The all-5e-8 case has length about 8.7e-8, so it checks the whole length against the limit,
    // not a single component.
    const Case cases[] = {
        { vector3(0.0f, 0.0f, 0.0f), false },
        { vector3(1e-7f, 0.0f, 0.0f), false },
        { vector3(0.0f, -1e-7f, 0.0f), false },
        { vector3(5e-8f, 5e-8f, 5e-8f), false },
        { vector3(2e-7f, 0.0f, 0.0f), true },
        { vector3(0.0f, 0.0f, -3e-7f), true },
    };
    for (const Case& c : cases) {
        vector3 v = c.v;
        v.Normalize();
        if (c.changes) {
            EXPECT_NEAR(1.0f, v.Length(), kVectorTol) << c.v.x << " " << c.v.y << " " << c.v.z;
        } else {
            // Unchanged cases are compared exactly, since Normalize must not touch them at all.
            EXPECT_EQ(c.v, v) << c.v.x << " " << c.v.y << " " << c.v.z;
        }
    }
}

TEST(Vector3, IsEqualUsesInclusiveTolerancePerComponent)
{
    vector3 a(1.0f, 2.0f, 3.0f);
    // Each difference here is exactly 0.5, equal to the tolerance, so this case fixes the bound as
    // inclusive; the next two cases miss by 0.75, on z and on x.
    EXPECT_TRUE(a.IsEqual(vector3(1.5f, 2.5f, 2.5f), 0.5f));
    EXPECT_FALSE(a.IsEqual(vector3(1.0f, 2.0f, 3.75f), 0.5f));
    EXPECT_FALSE(a.IsEqual(vector3(0.25f, 2.0f, 3.0f), 0.5f));
}

TEST(Vector3, CrossIsRightHanded)
{
    ExpectVec3(vector3(0.0f, 0.0f, 1.0f), vector3(1.0f, 0.0f, 0.0f).Cross(vector3(0.0f, 1.0f, 0.0f)), kVectorTol);
    ExpectVec3(vector3(1.0f, 0.0f, 0.0f), vector3(0.0f, 1.0f, 0.0f).Cross(vector3(0.0f, 0.0f, 1.0f)), kVectorTol);
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_FLOAT_EQ(32.0f, vector3(1.0f, 2.0f, 3.0f).Dot(vector3(4.0f, 5.0f, 6.0f)));
}

// Right-handed rotations: (0, 0, 1) about y by a is (sin a, 0, cos a).
TEST(Vector3, RotateAroundAxis)
{
    // Makes (s3, s3, s3) a unit axis.
    const float s3 = 1.0f / std::sqrt(3.0f);
    struct Case { vector3 v; vector3 axis; float angle; vector3 expected; };
    const Case cases[] = {
        { vector3(0, 0, 1), vector3(0, 1, 0), 0.0f, vector3(0, 0, 1) },
        { vector3(0, 0, 1), vector3(0, 1, 0), 0.5f, vector3(std::sin(0.5f), 0, std::cos(0.5f)) },
        { vector3(0, 0, 1), vector3(0, 1, 0), -0.87266463f, vector3(std::sin(-0.87266463f), 0, std::cos(-0.87266463f)) },
        { vector3(0, 0, 1), vector3(0, 1, 0), (float) X_PI, vector3(0, 0, -1) },
        { vector3(1, 0, 0), vector3(0, 0, 1), (float) (X_PI / 2), vector3(0, 1, 0) },
        { vector3(0, 1, 0), vector3(1, 0, 0), (float) (X_PI / 2), vector3(0, 0, 1) },
        // A third of a turn about the diagonal cycles the axes x -> y -> z.
        { vector3(1, 0, 0), vector3(s3, s3, s3), (float) (2 * X_PI / 3), vector3(0, 1, 0) },
        { vector3(2, 3, 4), vector3(0, 1, 0), 0.0f, vector3(2, 3, 4) },
    };
    for (const Case& c : cases) {
        vector3 v = c.v;
        v.RotateAroundAxis(c.axis, c.angle);
        ExpectVec3(c.expected, v, kVectorTol);
    }
}

TEST(Vector3, FindOrthoGivesAnOrthogonalVector)
{
    struct Case { vector3 v; vector3 expected; };
    // The expected results fix which orthogonal vector FindOrtho picks, e.g. (2, 1, 3) · (-2, 1,
    // 1) = -4 + 1 + 3 = 0; the zero vector maps to zero.
    const Case cases[] = {
        { vector3(2, 1, 3), vector3(-2, 1, 1) },
        { vector3(0, 4, 2), vector3(1, -0.5f, 1) },
        { vector3(0, 0, -2), vector3(1, 1, 0) },
        { vector3(0, 0, 0), vector3(0, 0, 0) },
    };
    for (const Case& c : cases) {
        vector3 o = c.v.FindOrtho();
        ExpectVec3(c.expected, o, kVectorTol);
        EXPECT_NEAR(0.0f, o.Dot(c.v), kVectorTol);
    }
}

TEST(Vector4, IsEqualComparesAllFourComponents)
{
    vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    // x and w are off by 0.0005, inside 0.001; the failing cases are off by 0.01 on w and by 0.002
    // on z.
    EXPECT_TRUE(red.IsEqual(vector4(1.0005f, 0.0f, 0.0f, 0.9995f), 0.001f));
    EXPECT_FALSE(red.IsEqual(vector4(1.0f, 0.0f, 0.0f, 0.99f), 0.001f));
    EXPECT_FALSE(red.IsEqual(vector4(1.0f, 0.0f, 0.002f, 1.0f), 0.001f));
}

TEST(Vector2, BasicAlgebra)
{
    vector2 v(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(5.0f, v.Length());
    v.Normalize();
    EXPECT_NEAR(0.6f, v.x, kVectorTol);
    EXPECT_NEAR(0.8f, v.y, kVectorTol);
    vector2 zero;
    // A zero vector must stay zero; dividing by its zero length would give NaN, which would fail
    // the equality below.
    zero.Normalize();
    EXPECT_EQ(vector2(0.0f, 0.0f), zero);
    // At t = 0.25: x = 0 + 0.25 * 4 = 1 and y = 2 + 0.25 * 4 = 3.
    vector2 l = vector2::Lerp(vector2(0.0f, 2.0f), vector2(4.0f, 6.0f), 0.25f);
    EXPECT_EQ(vector2(1.0f, 3.0f), l);
}

} // namespace
