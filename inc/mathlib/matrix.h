#ifndef X_MATRIX_H
#define X_MATRIX_H
//------------------------------------------------------------------------------
//  matrix33 and matrix44: float matrices for row vectors.
//
//  Element m[row][column]; a point is transformed as v' = v * M, so the
//  translation of a matrix44 stands in row 3 and an affine matrix has column 3
//  equal to (0, 0, 0, 1). The product A * B applies A first, then B. The
//  in-place operations Scale, Translate, RotateX/Y/Z, RotateAxis and
//  MultiplyAffine all append to the matrix: M = M * op.
//
//  The routines compute their sums and products in double and store the
//  results as float.
//------------------------------------------------------------------------------
#include <cmath>
#include "mathlib/vector.h"
#include "mathlib/quaternion.h"

//------------------------------------------------------------------------------
//  matrix33: acts on row vectors (x, y, z); used as a 2D homogeneous
//  transform of (u, v, 1) with the translation in row 2.
//------------------------------------------------------------------------------
class matrix33 {
public:
    matrix33() { this->Ident(); }
    matrix33(float m11, float m12, float m13,
             float m21, float m22, float m23,
             float m31, float m32, float m33)
    {
        this->Set(m11, m12, m13, m21, m22, m23, m31, m32, m33);
    }

    void Set(float m11, float m12, float m13,
             float m21, float m22, float m23,
             float m31, float m32, float m33)
    {
        m[0][0] = m11; m[0][1] = m12; m[0][2] = m13;
        m[1][0] = m21; m[1][1] = m22; m[1][2] = m23;
        m[2][0] = m31; m[2][1] = m32; m[2][2] = m33;
    }

    void Ident()
    {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                m[i][j] = (i == j) ? 1.0f : 0.0f;
    }

    void Transpose()
    {
        for (int i = 0; i < 3; i++)
            for (int j = i + 1; j < 3; j++) {
                float t = m[i][j];
                m[i][j] = m[j][i];
                m[j][i] = t;
            }
    }

    float Det() const
    {
        double d = (double) m[0][0] * ((double) m[1][1] * m[2][2] - (double) m[1][2] * m[2][1])
                 - (double) m[0][1] * ((double) m[1][0] * m[2][2] - (double) m[1][2] * m[2][0])
                 + (double) m[0][2] * ((double) m[1][0] * m[2][1] - (double) m[1][1] * m[2][0]);
        return (float) d;
    }

    // M = M * diag(s.x, s.y, s.z).
    void Scale(const vector3& s)
    {
        for (int i = 0; i < 3; i++) {
            m[i][0] *= s.x;
            m[i][1] *= s.y;
            m[i][2] *= s.z;
        }
    }

    // M = M * R; the same rotations as those of matrix44.
    void RotateX(float a);
    void RotateY(float a);
    void RotateZ(float a);

    bool IsEqual(const matrix33& o, float tol) const
    {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                if (std::fabs(o.m[i][j] - m[i][j]) > tol) return false;
        return true;
    }

    matrix33& operator*=(const matrix33& o);

    float m[3][3];
};

matrix33 operator*(const matrix33& a, const matrix33& b);
// Row vector times matrix.
vector3 operator*(const vector3& v, const matrix33& m);

//------------------------------------------------------------------------------
class matrix44 {
public:
    // A new matrix is the identity.
    matrix44() { this->Ident(); }
    matrix44(float m11, float m12, float m13, float m14,
             float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34,
             float m41, float m42, float m43, float m44)
    {
        this->Set(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
    }
    matrix44(const vector4& r0, const vector4& r1, const vector4& r2, const vector4& r3)
    {
        this->SetRow(0, r0);
        this->SetRow(1, r1);
        this->SetRow(2, r2);
        this->SetRow(3, r3);
    }
    // Rotation matrix of a unit quaternion, zero translation.
    explicit matrix44(const quaternion& q) { this->Set(q); }
    // The 3x3 block in the upper left, fourth row and column (0, 0, 0, 1).
    explicit matrix44(const matrix33& m3);

    // The 16 values in row order.
    void Set(float m11, float m12, float m13, float m14,
             float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34,
             float m41, float m42, float m43, float m44)
    {
        m[0][0] = m11; m[0][1] = m12; m[0][2] = m13; m[0][3] = m14;
        m[1][0] = m21; m[1][1] = m22; m[1][2] = m23; m[1][3] = m24;
        m[2][0] = m31; m[2][1] = m32; m[2][2] = m33; m[2][3] = m34;
        m[3][0] = m41; m[3][1] = m42; m[3][2] = m43; m[3][3] = m44;
    }
    // Rotation matrix of a unit quaternion, zero translation.
    void Set(const quaternion& q);

    void Ident()
    {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                m[i][j] = (i == j) ? 1.0f : 0.0f;
    }

    vector4 GetRow(int i) const { return vector4(m[i][0], m[i][1], m[i][2], m[i][3]); }
    void SetRow(int i, const vector4& v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; m[i][3] = v.w; }
    // The x, y and z of row i (the axes of the 3x3 block for i = 0..2).
    vector3 GetAxis(int i) const { return vector3(m[i][0], m[i][1], m[i][2]); }
    void SetAxis(int i, const vector3& v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; }

    vector3 GetTranslation() const { return vector3(m[3][0], m[3][1], m[3][2]); }
    void SetTranslation(const vector3& t) { m[3][0] = t.x; m[3][1] = t.y; m[3][2] = t.z; }

    void Transpose();

    // 4x4 determinant by cofactor expansion.
    float Det() const;
    // General inverse (adjugate / determinant) in place. A matrix whose
    // determinant is exactly 0 is left unchanged and the result is false.
    bool Invert();
    // Inverse of an affine matrix: the 3x3 block and the translation are
    // inverted, column 3 becomes (0, 0, 0, 1). A singular 3x3 block leaves
    // the matrix unchanged and the result is false.
    bool InvertAffine();

    // M = M * diag(s.x, s.y, s.z, 1).
    void Scale(const vector3& s)
    {
        for (int i = 0; i < 4; i++) {
            m[i][0] *= s.x;
            m[i][1] *= s.y;
            m[i][2] *= s.z;
        }
    }

    // M = M * T(t).
    void Translate(const vector3& t);

    // M = M * R with R the right-handed rotation about that axis.
    void RotateX(float a);
    void RotateY(float a);
    void RotateZ(float a);

    // M = M * R with, for the normalised axis (x, y, z), c = cos(angle) and
    // s = sin(angle), the rows of R
    //   (c + x²(1 - c),  xy(1 - c) - zs, xz(1 - c) + ys, 0)
    //   (xy(1 - c) + zs, c + y²(1 - c),  yz(1 - c) - xs, 0)
    //   (xz(1 - c) - ys, yz(1 - c) + xs, c + z²(1 - c),  0)
    //   (0, 0, 0, 1).
    // This is the column-vector layout: a row vector times R turns by -angle,
    // the opposite sense of RotateX/Y/Z. The sway effect reads the matrix in
    // this layout. An axis of length 1e-7 or less is used unnormalised.
    void RotateAxis(const vector3& axis, float angle);

    // this = this * b for two affine matrices.
    void MultiplyAffine(const matrix44& b);

    // The rotation of the 3x3 block as a quaternion.
    quaternion GetQuaternion() const;

    // Orients the 3x3 block so that its z axis points from the target to the
    // translation: z = normalize(p - target), x = normalize(up × z),
    // y = z × x; the translation stays.
    void LookAt(const vector3& target, const vector3& up);

    // Right-handed projections with depth 0..1 (near maps to 0, far to 1).
    void PerspFovRh(float fovY, float aspect, float zNear, float zFar);
    void OrthoRh(float width, float height, float zNear, float zFar);

    // The point v (w = 1) times M, without division by w.
    vector3 TransformPoint(const vector3& v) const;
    // The direction v (w = 0) times M: the 3x3 block only.
    vector3 TransformVector(const vector3& v) const;
    // The point v (w = 1) times M, divided by the resulting w unless it is 0.
    vector3 TransformCoord(const vector3& v) const;

    bool IsEqual(const matrix44& o, float tol) const
    {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                if (std::fabs(o.m[i][j] - m[i][j]) > tol) return false;
        return true;
    }

    matrix44& operator*=(const matrix44& o);
    // Exact comparison; use IsEqual for a tolerance.
    bool operator==(const matrix44& o) const
    {
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                if (o.m[i][j] != m[i][j]) return false;
        return true;
    }
    bool operator!=(const matrix44& o) const { return !(*this == o); }

    float m[4][4];
};

// The row-major product: result[i][j] = sum over k of a[i][k] * b[k][j].
matrix44 operator*(const matrix44& a, const matrix44& b);
// The row-vector product v * M (all four components, no division by w).
vector4 operator*(const vector4& v, const matrix44& m);
// The point v (w = 1) times M without division: the same as TransformPoint.
inline vector3 operator*(const vector3& v, const matrix44& m) { return m.TransformPoint(v); }

#endif
