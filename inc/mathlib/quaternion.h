#ifndef X_QUATERNION_H
#define X_QUATERNION_H
//------------------------------------------------------------------------------
//  quaternion: rotation value (x, y, z, w); the identity is (0, 0, 0, 1).
//
//  A unit quaternion q rotates a vector as q v q*; matrix44(q) is the same
//  rotation in row-vector form. The product a * b is the ordinary (Hamilton)
//  product, which rotates by b first and then by a:
//  matrix44(a * b) == matrix44(b) * matrix44(a).
//------------------------------------------------------------------------------
#include <cmath>
#include "mathlib/vector.h"

class quaternion {
public:
    quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    quaternion(float _x, float _y, float _z, float _w) : x(_x), y(_y), z(_z), w(_w) {}
    explicit quaternion(const vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}

    void Set(float _x, float _y, float _z, float _w) { x = _x; y = _y; z = _z; w = _w; }
    void Ident() { x = 0.0f; y = 0.0f; z = 0.0f; w = 1.0f; }
    bool IsIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }

    vector4 AsVector4() const { return vector4(x, y, z, w); }

    // Four-component dot product.
    float Dot(const quaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

    float Length() const
    {
        float sum = x * x + y * y + z * z + w * w;
        if (sum < 0.0f) sum = 0.0f;
        return std::sqrt(sum);
    }

    // Unit length; a quaternion of length X_TINY_LENGTH or less stays as it
    // is.
    void Normalize()
    {
        float l = this->Length();
        if (l > X_TINY_LENGTH) {
            float inv = 1.0f / l;
            x *= inv;
            y *= inv;
            z *= inv;
            w *= inv;
        }
    }

    void Conjugate() { x = -x; y = -y; z = -z; }

    // Multiplicative inverse; a zero quaternion stays as it is.
    void Invert()
    {
        float n = x * x + y * y + z * z + w * w;
        if (n > 0.0f) {
            float inv = 1.0f / n;
            x = -x * inv;
            y = -y * inv;
            z = -z * inv;
            w = w * inv;
        }
    }

    // Rotation about a unit axis by the angle (radians, right-handed).
    void SetRotateAxisAngle(const vector3& axis, float angle)
    {
        double half = 0.5 * (double) angle;
        double s = std::sin(half);
        x = (float) (axis.x * s);
        y = (float) (axis.y * s);
        z = (float) (axis.z * s);
        w = (float) std::cos(half);
    }

    // The rotation of the euler angles (radians) as the engine applies them:
    // about x first, then y, then z; matrix44(q) equals
    // Rx(e.x) * Ry(e.y) * Rz(e.z).
    void SetEuler(const vector3& e);

    // The vector rotated by this unit quaternion (the same as v * matrix44(q)).
    vector3 Rotate(const vector3& v) const
    {
        vector3 u(x, y, z);
        vector3 t = u.Cross(v) * 2.0f;
        return v + t * w + u.Cross(t);
    }

    // True when each component differs by at most the tolerance.
    bool IsEqual(const quaternion& q, float tol) const
    {
        return std::fabs(q.x - x) <= tol && std::fabs(q.y - y) <= tol &&
               std::fabs(q.z - z) <= tol && std::fabs(q.w - w) <= tol;
    }

    // Spherical interpolation along the shorter arc, with a linear blend for
    // nearly equal rotations; the result is not normalised again.
    static quaternion Slerp(const quaternion& q0, const quaternion& q1, float t);

    quaternion operator-() const { return quaternion(-x, -y, -z, -w); }
    quaternion& operator+=(const quaternion& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    quaternion& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // Exact comparison; use IsEqual for a tolerance.
    bool operator==(const quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const quaternion& q) const { return !(*this == q); }

    float x, y, z, w;
};

inline quaternion operator+(const quaternion& a, const quaternion& b)
{
    return quaternion(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

inline quaternion operator-(const quaternion& a, const quaternion& b)
{
    return quaternion(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

inline quaternion operator*(const quaternion& q, float s) { return quaternion(q.x * s, q.y * s, q.z * s, q.w * s); }
inline quaternion operator*(float s, const quaternion& q) { return quaternion(q.x * s, q.y * s, q.z * s, q.w * s); }

// Hamilton product: rotates by b first, then by a.
inline quaternion operator*(const quaternion& a, const quaternion& b)
{
    return quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

#endif
