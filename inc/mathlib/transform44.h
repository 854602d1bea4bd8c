#ifndef X_TRANSFORM44_H
#define X_TRANSFORM44_H
//------------------------------------------------------------------------------
//  transform44: position, rotation (euler angles or a quaternion), scale and
//  pivots, with a matrix that is rebuilt on demand after a change.
//
//  A point p maps to
//      ((((p - scalePivot) * S + scalePivot) - rotatePivot) * R + rotatePivot)
//          + rotatePivotTranslation + position
//  where each pivot term applies only when its flag is on, and R is
//  Rx(euler.x) * Ry(euler.y) * Rz(euler.z) in euler mode, else the
//  quaternion's matrix.
//------------------------------------------------------------------------------
#include "mathlib/vector.h"
#include "mathlib/quaternion.h"
#include "mathlib/matrix.h"

class transform44 {
public:
    enum Flag {
        Dirty = (1 << 0),                      // the cached matrix is stale
        UseEuler = (1 << 1),                   // rotate by euler, not the quaternion
        UseRotatePivot = (1 << 2),             // rotate about rotatePivot
        UseRotatePivotTranslation = (1 << 3),  // add rotatePivotTranslation
        UseScalePivot = (1 << 4),              // scale about scalePivot
    };

    // Position, euler and pivots 0, identity quaternion, scale 1, identity
    // matrix, no flags.
    transform44() : scale(1.0f, 1.0f, 1.0f), flags(0) {}

    void SetPosition(const vector3& v) { position = v; this->SetDirty(); }
    const vector3& GetPosition() const { return position; }

    // Stores the angles (radians) and switches to euler mode.
    void SetEuler(const vector3& v) { euler = v; this->SetFlag(UseEuler, true); }
    const vector3& GetEuler() const { return euler; }

    // Stores the quaternion unchanged and switches to quaternion mode.
    void SetQuat(const quaternion& q) { quat = q; this->SetFlag(UseEuler, false); }
    const quaternion& GetQuat() const { return quat; }

    void SetScale(const vector3& v) { scale = v; this->SetDirty(); }
    const vector3& GetScale() const { return scale; }

    // Each pivot setter stores the value and switches its pivot on.
    void SetRotatePivot(const vector3& v) { rotatePivot = v; this->SetFlag(UseRotatePivot, true); }
    const vector3& GetRotatePivot() const { return rotatePivot; }
    void SetRotatePivotTranslation(const vector3& v)
    {
        rotatePivotTranslation = v;
        this->SetFlag(UseRotatePivotTranslation, true);
    }
    const vector3& GetRotatePivotTranslation() const { return rotatePivotTranslation; }
    void SetScalePivot(const vector3& v) { scalePivot = v; this->SetFlag(UseScalePivot, true); }
    const vector3& GetScalePivot() const { return scalePivot; }

    // Switches a flag; any change but of Dirty itself marks the matrix stale.
    void SetFlag(Flag f, bool on)
    {
        if (on) flags |= (unsigned char) f;
        else flags &= (unsigned char) ~f;
        if (f != Dirty) flags |= Dirty;
    }
    bool CheckFlag(Flag f) const { return (flags & f) != 0; }
    unsigned char GetFlags() const { return flags; }
    bool IsEulerMode() const { return (flags & UseEuler) != 0; }

    void SetDirty() { flags |= Dirty; }
    bool IsDirty() const { return (flags & Dirty) != 0; }

    // The matrix, rebuilt first when it is stale.
    const matrix44& GetMatrix() const
    {
        if (flags & Dirty) this->Rebuild();
        return matrix;
    }

private:
    void Rebuild() const;

    vector3 position;
    vector3 euler;
    quaternion quat;
    vector3 scale;
    vector3 rotatePivot;
    vector3 rotatePivotTranslation;
    vector3 scalePivot;
    // The cache and its stale bit change under GetMatrix.
    mutable matrix44 matrix;
    mutable unsigned char flags;
};

#endif
