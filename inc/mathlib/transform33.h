#ifndef X_TRANSFORM33_H
#define X_TRANSFORM33_H
//------------------------------------------------------------------------------
//  transform33: the texture-coordinate transform of one texture layer:
//  position, two rotation angles and scale in uv space, with a 3x3 matrix
//  acting on the row vector (u, v, 1) that is rebuilt after a change.
//------------------------------------------------------------------------------
#include "mathlib/vector.h"
#include "mathlib/matrix.h"

class transform33 {
public:
    // Position and angles 0, scale 1, identity matrix, not dirty.
    transform33() : scale(1.0f, 1.0f), dirty(false) {}

    void SetPosition(const vector2& v) { position = v; dirty = true; }
    const vector2& GetPosition() const { return position; }
    // Angles in radians, stored unchanged.
    void SetEuler(const vector2& v) { euler = v; dirty = true; }
    const vector2& GetEuler() const { return euler; }
    void SetScale(const vector2& v) { scale = v; dirty = true; }
    const vector2& GetScale() const { return scale; }

    bool IsDirty() const { return dirty; }

    // The matrix, rebuilt first when dirty: the identity scaled by
    // (scale u, scale v, 1), rotated about x by euler u and about y by
    // euler v (these turn the homogeneous (u, v, 1); there is no turn within
    // the uv plane), and position u and v added to row 2.
    const matrix33& GetMatrix() const
    {
        if (dirty) {
            matrix33 m;
            m.Scale(vector3(scale.x, scale.y, 1.0f));
            m.RotateX(euler.x);
            m.RotateY(euler.y);
            m.m[2][0] += position.x;
            m.m[2][1] += position.y;
            matrix = m;
            dirty = false;
        }
        return matrix;
    }

private:
    vector2 position;
    vector2 euler;
    vector2 scale;
    // The cache and its flag change under GetMatrix.
    mutable matrix33 matrix;
    mutable bool dirty;
};

#endif
