#ifndef X_LINE_H
#define X_LINE_H
//------------------------------------------------------------------------------
//  line3: start point b and direction vector m; the point at parameter t is
//  b + m * t, so t = 0 is the start and t = 1 the end.
//------------------------------------------------------------------------------
#include "mathlib/vector.h"

class line3 {
public:
    line3() {}
    // The line from v0 to v1.
    line3(const vector3& v0, const vector3& v1) : b(v0), m(v1 - v0) {}

    void Set(const vector3& v0, const vector3& v1)
    {
        b = v0;
        m = v1 - v0;
    }

    const vector3& Start() const { return b; }
    vector3 End() const { return b + m; }
    const vector3& Vector() const { return m; }
    float Length() const { return m.Length(); }

    // b + m * t
    vector3 PointAt(float t) const { return b + m * t; }

    // The parameter of the point on the (unbounded) line nearest to p; 0 for
    // a line without direction.
    float ClosestPoint(const vector3& p) const
    {
        float mm = m.Dot(m);
        if (mm <= 0.0f) return 0.0f;
        return m.Dot(p - b) / mm;
    }

    // Distance of p from the (unbounded) line.
    float Distance(const vector3& p) const { return (p - this->PointAt(this->ClosestPoint(p))).Length(); }

    vector3 b;
    vector3 m;
};

#endif
