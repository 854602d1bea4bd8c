#ifndef X_VECTOR_H
#define X_VECTOR_H
//------------------------------------------------------------------------------
//  vector2, vector3, vector4: plain float vectors.
//
//  Vectors are row vectors: a point is transformed as v' = v * M (see
//  matrix.h). The coordinate system is right-handed with y up; angles are in
//  radians.
//------------------------------------------------------------------------------
#include <cmath>
#include "mathlib/xmath.h"

//------------------------------------------------------------------------------
class vector2 {
public:
    vector2() : x(0.0f), y(0.0f) {}
    vector2(float _x, float _y) : x(_x), y(_y) {}

    void Set(float _x, float _y) { x = _x; y = _y; }

    float Length() const
    {
        float sum = x * x + y * y;
        if (sum < 0.0f) sum = 0.0f;
        return std::sqrt(sum);
    }

    // Unit length; vectors of length X_TINY_LENGTH or less stay as they are.
    void Normalize()
    {
        float l = this->Length();
        if (l > X_TINY_LENGTH) {
            float inv = 1.0f / l;
            x *= inv;
            y *= inv;
        }
    }

    float Dot(const vector2& v) const { return x * v.x + y * v.y; }

    // True when each component differs by at most the tolerance.
    bool IsEqual(const vector2& v, float tol) const
    {
        return std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol;
    }

    // a + (b - a) * t
    static vector2 Lerp(const vector2& a, const vector2& b, float t)
    {
        return vector2(x_lerp(a.x, b.x, t), x_lerp(a.y, b.y, t));
    }

    vector2 operator-() const { return vector2(-x, -y); }
    vector2& operator+=(const vector2& v) { x += v.x; y += v.y; return *this; }
    vector2& operator-=(const vector2& v) { x -= v.x; y -= v.y; return *this; }
    vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison; use IsEqual for a tolerance.
    bool operator==(const vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const vector2& v) const { return !(*this == v); }

    float x, y;
};

inline vector2 operator+(const vector2& a, const vector2& b) { return vector2(a.x + b.x, a.y + b.y); }
inline vector2 operator-(const vector2& a, const vector2& b) { return vector2(a.x - b.x, a.y - b.y); }
inline vector2 operator*(const vector2& v, float s) { return vector2(v.x * s, v.y * s); }
inline vector2 operator*(float s, const vector2& v) { return vector2(v.x * s, v.y * s); }

//------------------------------------------------------------------------------
class vector3 {
public:
    vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    vector3(float _x, float _y, float _z) : x(_x), y(_y), z(_z) {}

    void Set(float _x, float _y, float _z) { x = _x; y = _y; z = _z; }

    // sqrt(x² + y² + z²); a sum that rounds below 0 counts as 0.
    float Length() const
    {
        float sum = x * x + y * y + z * z;
        if (sum < 0.0f) sum = 0.0f;
        return std::sqrt(sum);
    }

    float LengthSquared() const { return x * x + y * y + z * z; }

    // Unit length; vectors of length X_TINY_LENGTH or less stay as they are,
    // a zero vector in particular.
    void Normalize()
    {
        float l = this->Length();
        if (l > X_TINY_LENGTH) {
            float inv = 1.0f / l;
            x *= inv;
            y *= inv;
            z *= inv;
        }
    }

    float Dot(const vector3& v) const { return x * v.x + y * v.y + z * v.z; }

    // Right-handed cross product this × v.
    vector3 Cross(const vector3& v) const
    {
        return vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }

    // True when each component differs by at most the tolerance.
    bool IsEqual(const vector3& v, float tol) const
    {
        return std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol && std::fabs(v.z - z) <= tol;
    }

    // Rotates in place about a unit axis by the angle (right-handed: (0, 0, 1)
    // about (0, 1, 0) by a becomes (sin a, 0, cos a)).
    void RotateAroundAxis(const vector3& axis, float angle)
    {
        double c = std::cos((double) angle);
        double s = std::sin((double) angle);
        double t = 1.0 - c;
        double ax = axis.x, ay = axis.y, az = axis.z;
        // Row-vector form of the axis-angle matrix.
        double m00 = c + ax * ax * t,      m01 = ax * ay * t + az * s, m02 = ax * az * t - ay * s;
        double m10 = ax * ay * t - az * s, m11 = c + ay * ay * t,      m12 = ay * az * t + ax * s;
        double m20 = ax * az * t + ay * s, m21 = ay * az * t - ax * s, m22 = c + az * az * t;
        double vx = x, vy = y, vz = z;
        x = (float) (vx * m00 + vy * m10 + vz * m20);
        y = (float) (vx * m01 + vy * m11 + vz * m21);
        z = (float) (vx * m02 + vy * m12 + vz * m22);
    }

    // Some vector orthogonal to this one (not normalised): ((-y - z) / x, 1, 1)
    // when x != 0, else (1, (-x - z) / y, 1) when y != 0, else
    // (1, 1, (-x - y) / z) when z != 0, else the zero vector.
    vector3 FindOrtho() const
    {
        if (x != 0.0f) return vector3((-y - z) / x, 1.0f, 1.0f);
        if (y != 0.0f) return vector3(1.0f, (-x - z) / y, 1.0f);
        if (z != 0.0f) return vector3(1.0f, 1.0f, (-x - y) / z);
        return vector3(0.0f, 0.0f, 0.0f);
    }

    // Angle in radians between this and v (both non-zero).
    float Angle(const vector3& v) const
    {
        float l = this->Length() * v.Length();
        if (l <= 0.0f) return 0.0f;
        return x_acos(this->Dot(v) / l);
    }

    // a + (b - a) * t
    static vector3 Lerp(const vector3& a, const vector3& b, float t)
    {
        return vector3(x_lerp(a.x, b.x, t), x_lerp(a.y, b.y, t), x_lerp(a.z, b.z, t));
    }

    // Componentwise minimum and maximum.
    static vector3 Min(const vector3& a, const vector3& b)
    {
        return vector3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
    }
    static vector3 Max(const vector3& a, const vector3& b)
    {
        return vector3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
    }

    vector3 operator-() const { return vector3(-x, -y, -z); }
    vector3& operator+=(const vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    vector3& operator-=(const vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison; use IsEqual for a tolerance.
    bool operator==(const vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const vector3& v) const { return !(*this == v); }

    float x, y, z;
};

inline vector3 operator+(const vector3& a, const vector3& b) { return vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline vector3 operator-(const vector3& a, const vector3& b) { return vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline vector3 operator*(const vector3& v, float s) { return vector3(v.x * s, v.y * s, v.z * s); }
inline vector3 operator*(float s, const vector3& v) { return vector3(v.x * s, v.y * s, v.z * s); }

//------------------------------------------------------------------------------
class vector4 {
public:
    vector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    vector4(float _x, float _y, float _z, float _w) : x(_x), y(_y), z(_z), w(_w) {}
    vector4(const vector3& v, float _w) : x(v.x), y(v.y), z(v.z), w(_w) {}

    void Set(float _x, float _y, float _z, float _w) { x = _x; y = _y; z = _z; w = _w; }
    void Set(const vector3& v, float _w) { x = v.x; y = v.y; z = v.z; w = _w; }

    // x, y and z as a vector3 (no division by w).
    vector3 XYZ() const { return vector3(x, y, z); }

    float Length() const
    {
        float sum = x * x + y * y + z * z + w * w;
        if (sum < 0.0f) sum = 0.0f;
        return std::sqrt(sum);
    }

    // Unit length; vectors of length X_TINY_LENGTH or less stay as they are.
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

    float Dot(const vector4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }

    // True when each of the four components differs by at most the tolerance.
    bool IsEqual(const vector4& v, float tol) const
    {
        return std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol &&
               std::fabs(v.z - z) <= tol && std::fabs(v.w - w) <= tol;
    }

    // a + (b - a) * t
    static vector4 Lerp(const vector4& a, const vector4& b, float t)
    {
        return vector4(x_lerp(a.x, b.x, t), x_lerp(a.y, b.y, t), x_lerp(a.z, b.z, t), x_lerp(a.w, b.w, t));
    }

    vector4 operator-() const { return vector4(-x, -y, -z, -w); }
    vector4& operator+=(const vector4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    vector4& operator-=(const vector4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    // Exact comparison; use IsEqual for a tolerance.
    bool operator==(const vector4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const vector4& v) const { return !(*this == v); }

    float x, y, z, w;
};

inline vector4 operator+(const vector4& a, const vector4& b) { return vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline vector4 operator-(const vector4& a, const vector4& b) { return vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline vector4 operator*(const vector4& v, float s) { return vector4(v.x * s, v.y * s, v.z * s, v.w * s); }
inline vector4 operator*(float s, const vector4& v) { return vector4(v.x * s, v.y * s, v.z * s, v.w * s); }

#endif
