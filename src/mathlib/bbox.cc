//------------------------------------------------------------------------------
//  bbox3 routines.
//------------------------------------------------------------------------------
#include "mathlib/bbox.h"

void bbox3::Transform(const matrix44& m)
{
    // The new box is the axis-aligned box around all eight transformed corners, so a rotation
    // keeps it or makes it larger: a cube with edge 1 turned 45 degrees about y becomes about
    // 1.414 wide in x and z.
    vector3 lo = m.TransformPoint(this->GetCorner(0));
    vector3 hi = lo;
    for (int i = 1; i < 8; i++) {
        vector3 p = m.TransformPoint(this->GetCorner(i));
        lo = vector3::Min(lo, p);
        hi = vector3::Max(hi, p);
    }
    vmin = lo;
    vmax = hi;
}

matrix44 bbox3::GetBoxTransform() const
{
    matrix44 m;
    m.Scale(vmax - vmin);
    m.SetTranslation(this->GetCenter());
    return m;
}

bbox3::ClipStatus bbox3::GetClipStatus(const matrix44& viewProjection) const
{
    // andFlags starts with every bit set, so the first corner decides it; a bit still set at the
    // end means every corner lies outside that same plane.
    int andFlags = 0xffff;
    int orFlags = 0;
    for (int i = 0; i < 8; i++) {
        vector4 p = vector4(this->GetCorner(i), 1.0f) * viewProjection;
        int clip = 0;
        // Per corner in clip space: x < -w sets 1, x > w sets 2, y < -w sets 4, y > w sets 8, z <
        // -w sets 32 and z > w sets 16.
        if (p.x < -p.w) clip |= 1;
        else if (p.x > p.w) clip |= 2;
        if (p.y < -p.w) clip |= 4;
        else if (p.y > p.w) clip |= 8;
        if (p.z < -p.w) clip |= 32;
        else if (p.z > p.w) clip |= 16;
        andFlags &= clip;
        orFlags |= clip;
    }
    if (orFlags == 0) return Inside;
    // Corners outside different planes give Clipped, even when the box misses the view entirely.
    if (andFlags != 0) return Outside;
    return Clipped;
}
