#ifndef X_BBOX_H
#define X_BBOX_H
//------------------------------------------------------------------------------
//  bbox3: axis-aligned box of a minimum and a maximum corner, with the clip
//  test against a view-projection matrix.
//------------------------------------------------------------------------------
#include "mathlib/vector.h"
#include "mathlib/matrix.h"

class bbox3 {
public:
    enum ClipStatus {
        Outside = 0,  // every corner beyond one and the same clip plane
        Inside = 1,   // every corner inside all clip planes
        Clipped = 2,  // anything else
    };

    // Both corners 0.
    bbox3() {}
    bbox3(const vector3& center, const vector3& extents) { this->SetCenterExtents(center, extents); }

    void Set(const vector3& _vmin, const vector3& _vmax) { vmin = _vmin; vmax = _vmax; }

    // vmin = center - extents, vmax = center + extents.
    void SetCenterExtents(const vector3& center, const vector3& extents)
    {
        vmin = center - extents;
        vmax = center + extents;
    }

    vector3 GetCenter() const { return (vmin + vmax) * 0.5f; }
    // Half the size along each axis.
    vector3 GetExtents() const { return (vmax - vmin) * 0.5f; }
    vector3 GetSize() const { return vmax - vmin; }
    float GetDiagonalSize() const { return (vmax - vmin).Length(); }

    // A box that the first point or box added by Extend defines.
    void ResetForExtend()
    {
        vmin.Set(1000000.0f, 1000000.0f, 1000000.0f);
        vmax.Set(-1000000.0f, -1000000.0f, -1000000.0f);
    }

    // Grows the box per axis to include the point.
    void Extend(float x, float y, float z)
    {
        if (x < vmin.x) vmin.x = x;
        if (x > vmax.x) vmax.x = x;
        if (y < vmin.y) vmin.y = y;
        if (y > vmax.y) vmax.y = y;
        if (z < vmin.z) vmin.z = z;
        if (z > vmax.z) vmax.z = z;
    }
    void Extend(const vector3& v) { this->Extend(v.x, v.y, v.z); }
    void Extend(const bbox3& box)
    {
        this->Extend(box.vmin);
        this->Extend(box.vmax);
    }

    // Corner i (0..7): vmin.x when bit 0 of i is set, else vmax.x; likewise
    // bit 1 for y and bit 2 for z.
    vector3 GetCorner(int i) const
    {
        return vector3((i & 1) ? vmin.x : vmax.x, (i & 2) ? vmin.y : vmax.y, (i & 4) ? vmin.z : vmax.z);
    }

    // Containment of a box as the quadtree needs it: the minimum sides
    // compare strictly, the maximum sides not, so a box that touches this
    // box's minimum face is not contained.
    bool Contains(const bbox3& box) const
    {
        return vmin.x < box.vmin.x && vmax.x >= box.vmax.x &&
               vmin.y < box.vmin.y && vmax.y >= box.vmax.y &&
               vmin.z < box.vmin.z && vmax.z >= box.vmax.z;
    }

    // True when the point lies in the box or on its faces.
    bool ContainsPoint(const vector3& p) const
    {
        return p.x >= vmin.x && p.x <= vmax.x && p.y >= vmin.y && p.y <= vmax.y &&
               p.z >= vmin.z && p.z <= vmax.z;
    }

    // True when the two boxes overlap or touch.
    bool Intersects(const bbox3& box) const
    {
        return vmin.x <= box.vmax.x && vmax.x >= box.vmin.x && vmin.y <= box.vmax.y &&
               vmax.y >= box.vmin.y && vmin.z <= box.vmax.z && vmax.z >= box.vmin.z;
    }

    // Replaces the box by the box around its eight corners transformed as
    // points by the matrix.
    void Transform(const matrix44& m);

    // The identity scaled by the size and translated to the centre: the
    // matrix that maps the cube of edge 1 centred at the origin onto the box.
    matrix44 GetBoxTransform() const;

    // Outside, Inside or Clipped against the clip volume of the matrix,
    // from the outcodes of the eight corners transformed as (x, y, z, 1).
    // The near plane test is z >= -w, not z >= 0, so a box just behind the
    // near plane still counts as visible.
    ClipStatus GetClipStatus(const matrix44& viewProjection) const;

    vector3 vmin;
    vector3 vmax;
};

#endif
