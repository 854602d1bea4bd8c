//------------------------------------------------------------------------------
//  Tests of matrix44 and matrix33.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "mathexpect.h"
#include <cmath>
#include "mathlib/matrix.h"

namespace {

const float kMatrixTol = 1e-6f;
const float kHalfPi = (float) (X_PI / 2);



TEST(Matrix44, NewMatrixIsIdentityAndSetIsRowOrder)
{
    matrix44 m;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(i == j ? 1.0f : 0.0f, m.m[i][j]);
    m.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ((float) (4 * i + j + 1), m.m[i][j]);
    EXPECT_EQ(vector4(5, 6, 7, 8), m.GetRow(1));
    EXPECT_EQ(vector3(13, 14, 15), m.GetTranslation());
}

// Each rotation appended to the identity, applied to a row vector; the
// quarter turns pin down the sense, the odd angle the formulas.
TEST(Matrix44, AxisRotations)
{
    const float a = 0.3f;
    const float c = std::cos(a), s = std::sin(a);
    enum Axis { X, Y, Z };
    struct Case { Axis axis; float angle; vector3 v; vector3 expected; };
    const Case cases[] = {
        { X, kHalfPi, vector3(0, 1, 0), vector3(0, 0, 1) },
        { Y, kHalfPi, vector3(0, 0, 1), vector3(1, 0, 0) },
        { Z, kHalfPi, vector3(1, 0, 0), vector3(0, 1, 0) },
        // x: y' = y cos a - z sin a, z' = y sin a + z cos a
        { X, a, vector3(1, 2, 3), vector3(1, 2 * c - 3 * s, 2 * s + 3 * c) },
        // y: x' = x cos a + z sin a, z' = z cos a - x sin a
        { Y, a, vector3(1, 2, 3), vector3(1 * c + 3 * s, 2, 3 * c - 1 * s) },
        // z: x' = x cos a - y sin a, y' = x sin a + y cos a
        { Z, a, vector3(1, 2, 3), vector3(1 * c - 2 * s, 1 * s + 2 * c, 3) },
    };
    for (const Case& cs : cases) {
        matrix44 m;
        if (cs.axis == X) m.RotateX(cs.angle);
        if (cs.axis == Y) m.RotateY(cs.angle);
        if (cs.axis == Z) m.RotateZ(cs.angle);
        ExpectVec3(cs.expected, cs.v * m, kMatrixTol);
        // Rotations keep column 3 and the translation row of the identity.
        EXPECT_EQ(vector4(0, 0, 0, 1), m.GetRow(3));
    }
}

// Operations append: translating first and rotating second rotates the
// translation as well, and A * B applies A first.
TEST(Matrix44, ProductAppliesLeftOperandFirst)
{
    matrix44 t;
    t.Translate(vector3(1, 0, 0));
    matrix44 r;
    r.RotateZ(kHalfPi);
    ExpectVec3(vector3(0, 1, 0), vector3(0, 0, 0) * (t * r), kMatrixTol);
    ExpectVec3(vector3(1, 1, 0), vector3(1, 0, 0) * (r * t), kMatrixTol);

    matrix44 m;
    m.Translate(vector3(1, 0, 0));
    m.RotateZ(kHalfPi);
    ExpectMatrix(t * r, m, kMatrixTol);

    matrix44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    matrix44 b(2, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 3);
    // Row 0 of a times b: (1*2 + 3*1, 2*1, 3*1, 1*1 + 4*3).
    EXPECT_EQ(vector4(5, 2, 3, 13), (a * b).GetRow(0));
    EXPECT_EQ(vector4(1 * 2 + 2 * 0 + 3 * 1 + 4 * 0, 2, 3, 13), vector4(1, 2, 3, 4) * b);
}

TEST(Matrix44, ScaleMultipliesColumnsOfEveryRow)
{
    matrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    m.Scale(vector3(2, 3, 4));
    ExpectMatrix(matrix44(2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12, 26, 42, 60, 16), m, kMatrixTol);
}

TEST(Matrix44, QuaternionToMatrix)
{
    const float h = std::sqrt(0.5f);
    // A quarter turn about z takes x to y.
    ExpectMatrix(matrix44(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), matrix44(quaternion(0, 0, h, h)), kMatrixTol);
    // A third of a turn about the diagonal cycles x -> y -> z -> x.
    ExpectMatrix(matrix44(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1),
                 matrix44(quaternion(0.5f, 0.5f, 0.5f, 0.5f)), kMatrixTol);
    EXPECT_EQ(matrix44(), matrix44(quaternion()));
    // The same rotation as RotateX for an arbitrary angle.
    matrix44 rx;
    rx.RotateX(0.8f);
    ExpectMatrix(rx, matrix44(quaternion(std::sin(0.4f), 0, 0, std::cos(0.4f))), kMatrixTol);
}

TEST(Matrix44, PerspFovRh)
{
    matrix44 m;
    m.PerspFovRh(kHalfPi, 2.0f, 1.0f, 101.0f);
    // f = 1 / tan(45°) = 1.
    ExpectMatrix(matrix44(0.5f, 0, 0, 0,
                          0, 1, 0, 0,
                          0, 0, -1.01f, -1,
                          0, 0, -1.01f, 0), m, kMatrixTol);
    // The near plane maps to depth 0, the far plane to 1 (after division).
    vector4 n = vector4(0, 0, -1, 1) * m;
    vector4 f = vector4(0, 0, -101, 1) * m;
    EXPECT_NEAR(0.0f, n.z / n.w, kMatrixTol);
    EXPECT_NEAR(1.0f, f.z / f.w, kMatrixTol);
    ExpectVec3(vector3(0.5f, 1.0f, 0.505f), m.TransformCoord(vector3(2, 2, -2)), 1e-5f);
}

TEST(Matrix44, OrthoRh)
{
    matrix44 m;
    m.OrthoRh(4.0f, 2.0f, 1.0f, 11.0f);
    ExpectMatrix(matrix44(0.5f, 0, 0, 0,
                          0, 1, 0, 0,
                          0, 0, -0.1f, 0,
                          0, 0, -0.1f, 1), m, kMatrixTol);
    ExpectVec3(vector3(1, -1, 0), vector3(2, -1, -1) * m, kMatrixTol);
    ExpectVec3(vector3(-1, 1, 1), vector3(-2, 1, -11) * m, kMatrixTol);
}

TEST(Matrix44, DetAndInvert)
{
    matrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2);
    EXPECT_FLOAT_EQ(72.0f, m.Det());
    EXPECT_TRUE(m.Invert());
    ExpectMatrix(matrix44(-1.0f / 6, 1.0f / 18, -1.0f / 18, 1.0f / 3,
                          -5.0f / 6, 5.0f / 18, 2.0f / 9, -1.0f / 3,
                          1.0f / 6, 5.0f / 18, -5.0f / 18, -1.0f / 3,
                          7.0f / 12, -13.0f / 36, 1.0f / 9, 1.0f / 3), m, kMatrixTol);

    // The projection has no affine form but a general inverse.
    matrix44 p;
    p.PerspFovRh(1.0f, 1.5f, 0.5f, 300.0f);
    matrix44 ip = p;
    EXPECT_TRUE(ip.Invert());
    ExpectMatrix(matrix44(), p * ip, 1e-5f);
}

TEST(Matrix44, InvertingASingularMatrixLeavesItUnchanged)
{
    // Row 2 is row 0 plus row 1.
    const matrix44 singular(1, 2, 3, 4, 5, 6, 7, 8, 6, 8, 10, 12, 1, 0, 0, 1);
    EXPECT_EQ(0.0f, singular.Det());
    matrix44 m = singular;
    EXPECT_FALSE(m.Invert());
    EXPECT_EQ(singular, m);

    // A zero scale flattens the 3x3 block.
    matrix44 flat;
    flat.Scale(vector3(1, 0, 1));
    flat.Translate(vector3(1, 2, 3));
    const matrix44 before = flat;
    EXPECT_FALSE(flat.InvertAffine());
    EXPECT_EQ(before, flat);
}

TEST(Matrix44, InvertAffine)
{
    matrix44 m;
    m.Scale(vector3(2, 4, 0.5f));
    m.RotateY(0.7f);
    m.Translate(vector3(3, -2, 5));
    matrix44 inv = m;
    EXPECT_TRUE(inv.InvertAffine());
    ExpectMatrix(matrix44(), m * inv, 1e-5f);
    ExpectVec3(vector3(0.5f, 0.25f, 2.0f),
               vector3(1, 1, 1) * [&] { matrix44 s; s.Scale(vector3(2, 4, 0.5f)); s.InvertAffine(); return s; }(), kMatrixTol);
    // The inverse maps the translation back to the origin.
    ExpectVec3(vector3(0, 0, 0), m.GetTranslation() * inv, 1e-5f);

    // Column 3 is set to (0, 0, 0, 1) whatever it held.
    matrix44 t;
    t.Translate(vector3(1, 2, 3));
    t.m[0][3] = 7.0f;
    EXPECT_TRUE(t.InvertAffine());
    EXPECT_EQ(vector4(0, 0, 0, 1), vector4(t.m[0][3], t.m[1][3], t.m[2][3], t.m[3][3]));
    ExpectVec3(vector3(-1, -2, -3), t.GetTranslation(), kMatrixTol);
}

TEST(Matrix44, MultiplyAffineMatchesTheProductForAffineMatrices)
{
    matrix44 a;
    a.RotateX(0.4f);
    a.Scale(vector3(1, 2, 3));
    a.Translate(vector3(4, 5, 6));
    matrix44 b;
    b.RotateZ(-1.1f);
    b.Translate(vector3(-1, 0.5f, 2));
    matrix44 m = a;
    m.MultiplyAffine(b);
    ExpectMatrix(a * b, m, 1e-5f);
}

// The rows are given in column-vector layout, so a row vector turns the
// other way than with RotateZ.
TEST(Matrix44, RotateAxisRows)
{
    const float a = 0.6f;
    const float c = std::cos(a), s = std::sin(a);
    matrix44 m;
    m.RotateAxis(vector3(0, 0, 2), a);
    ExpectMatrix(matrix44(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), m, kMatrixTol);
    matrix44 rz;
    rz.RotateZ(-a);
    ExpectMatrix(rz, m, kMatrixTol);

    // A zero axis stays unnormalised: cos on the diagonal, 0 elsewhere.
    matrix44 z;
    z.RotateAxis(vector3(0, 0, 0), a);
    ExpectMatrix(matrix44(c, 0, 0, 0, 0, c, 0, 0, 0, 0, c, 0, 0, 0, 0, 1), z, kMatrixTol);
}

// Rotation matrices back to quaternions, through every branch of the
// conversion (positive trace, and x, y or z the largest diagonal element).
TEST(Matrix44, GetQuaternionRoundTrip)
{
    const float h = std::sqrt(0.5f);
    const quaternion cases[] = {
        quaternion(0, 0, 0, 1),
        quaternion(0, std::sin(0.3f), 0, std::cos(0.3f)),
        quaternion(1, 0, 0, 0),
        quaternion(0, 1, 0, 0),
        quaternion(0, 0, 1, 0),
        quaternion(h, 0, h, 0),
        quaternion(0.1f, 0.7f, -0.7f, 0.1f),
        quaternion(-0.5f, 0.5f, 0.5f, -0.5f),
    };
    for (const quaternion& q : cases) {
        quaternion u = q;
        u.Normalize();
        quaternion r = matrix44(u).GetQuaternion();
        // q and -q are the same rotation.
        if (r.Dot(u) < 0.0f) r = -r;
        EXPECT_TRUE(r.IsEqual(u, 1e-5f)) << u.x << " " << u.y << " " << u.z << " " << u.w << " -> "
                                          << r.x << " " << r.y << " " << r.z << " " << r.w;
    }
}

TEST(Matrix44, LookAtPointsZFromTargetToTranslation)
{
    matrix44 m;
    m.SetTranslation(vector3(5, 0, 0));
    m.LookAt(vector3(0, 0, 0), vector3(0, 1, 0));
    ExpectVec3(vector3(0, 0, -1), m.GetAxis(0), kMatrixTol);
    ExpectVec3(vector3(0, 1, 0), m.GetAxis(1), kMatrixTol);
    ExpectVec3(vector3(1, 0, 0), m.GetAxis(2), kMatrixTol);
    EXPECT_EQ(vector4(5, 0, 0, 1), m.GetRow(3));
    EXPECT_EQ(0.0f, m.m[0][3]);
    EXPECT_EQ(0.0f, m.m[2][3]);
}

TEST(Matrix44, TransformsOfPointsAndDirections)
{
    matrix44 m;
    m.RotateZ(kHalfPi);
    m.Translate(vector3(10, 0, 0));
    ExpectVec3(vector3(10, 1, 0), m.TransformPoint(vector3(1, 0, 0)), kMatrixTol);
    ExpectVec3(vector3(0, 1, 0), m.TransformVector(vector3(1, 0, 0)), kMatrixTol);
    vector4 p = vector4(1, 0, 0, 0) * m;
    EXPECT_NEAR(0.0f, p.x, kMatrixTol);
    EXPECT_NEAR(1.0f, p.y, kMatrixTol);
    EXPECT_EQ(0.0f, p.w);
}

TEST(Matrix33, RotationsAndProduct)
{
    matrix33 m;
    m.Scale(vector3(2, 3, 1));
    m.RotateX(kHalfPi);
    // Row 1 (0, 3, 0) turns into (0, 0, 3), row 2 (0, 0, 1) into (0, -1, 0).
    matrix33 expected(2, 0, 0, 0, 0, 3, 0, -1, 0);
    EXPECT_TRUE(expected.IsEqual(m, kMatrixTol));
    matrix33 y;
    y.RotateY(kHalfPi);
    ExpectVec3(vector3(1, 0, 0), vector3(0, 0, 1) * y, kMatrixTol);
    ExpectVec3(vector3(1, 0, 0) * m * y, vector3(1, 0, 0) * (m * y), kMatrixTol);
    EXPECT_NEAR(6.0f, m.Det(), kMatrixTol);
}

} // namespace
