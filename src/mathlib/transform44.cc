//------------------------------------------------------------------------------
//  transform44: rebuilding the matrix.
//------------------------------------------------------------------------------
#include "mathlib/transform44.h"

// Builds the cached matrix from its parts in the order written: scale about the scale pivot,
// rotation about the rotate pivot, the pivot translation, then the position. Clearing Dirty at the
// end marks the cached matrix as current.
void transform44::Rebuild() const
{
    matrix44 m;
    // Moving by minus the pivot before the scale and back afterwards makes the scale act around
    // scalePivot instead of the origin. The rotate pivot below works the same way.
    if (flags & UseScalePivot) m.SetTranslation(m.GetTranslation() - scalePivot);
    m.Scale(scale);
    if (flags & UseScalePivot) m.SetTranslation(m.GetTranslation() + scalePivot);

    if (flags & UseRotatePivot) m.SetTranslation(m.GetTranslation() - rotatePivot);
    // Euler angles are applied about X, then Y, then Z. Without UseEuler, the quaternion's matrix
    // gives the rotation instead.
    if (flags & UseEuler) {
        m.RotateX(euler.x);
        m.RotateY(euler.y);
        m.RotateZ(euler.z);
    } else {
        m.MultiplyAffine(matrix44(quat));
    }
    if (flags & UseRotatePivot) m.SetTranslation(m.GetTranslation() + rotatePivot);
    if (flags & UseRotatePivotTranslation) m.SetTranslation(m.GetTranslation() + rotatePivotTranslation);

    m.SetTranslation(m.GetTranslation() + position);
    matrix = m;
    flags &= (unsigned char) ~Dirty;
}
