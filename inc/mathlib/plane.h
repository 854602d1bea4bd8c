#ifndef X_PLANE_H
#define X_PLANE_H
//------------------------------------------------------------------------------
//  plane: a x + b y + c z + d = 0 with (a, b, c) the unit normal.
//------------------------------------------------------------------------------
#include <cmath>
#include "mathlib/vector.h"
#include "mathlib/line.h"

class plane {
public:
    plane() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}
    plane(float _a, float _b, float _c, float _d) : a(_a), b(_b), c(_c), d(_d) {}
    plane(const vector3& p0, const vector3& p1, const vector3& p2) { this->Set(p0, p1, p2); }

    void Set(float _a, float _b, float _c, float _d) { a = _a; b = _b; c = _c; d = _d; }

    // The plane through three points: normal = normalised
    // (p2 - p0) × (p1 - p0), d = -(normal . p0). The points (0, 0, 0),
    // (1, 0, 0), (0, 0, 1) give the ground plane with normal (0, 1, 0).
    void Set(const vector3& p0, const vector3& p1, const vector3& p2)
    {
        vector3 n = (p2 - p0).Cross(p1 - p0);
        n.Normalize();
        a = n.x;
        b = n.y;
        c = n.z;
        d = -n.Dot(p0);
    }

    vector3 GetNormal() const { return vector3(a, b, c); }

    // Signed distance of the point (positive on the normal's side).
    float Distance(const vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }

    // The parameter t at which the line meets the plane. A line whose
    // direction makes normal . m lie within -0.0001..0.0001 counts as
    // parallel: the result is false and t is not written.
    bool Intersect(const line3& l, float& t) const
    {
        vector3 n(a, b, c);
        float h = n.Dot(l.m);
        if (h >= -0.0001f && h <= 0.0001f) return false;
        t = -(n.Dot(l.b) + d) / h;
        return true;
    }

    float a, b, c, d;
};

#endif
