//------------------------------------------------------------------------------
//  quaternion routines.
//------------------------------------------------------------------------------
#include "mathlib/quaternion.h"

void quaternion::SetEuler(const vector3& e)
{
    // Row vectors apply x first, so the product of the axis rotations is
    // qz * qy * qx (the rightmost factor rotates first).
    quaternion qx, qy, qz;
    qx.SetRotateAxisAngle(vector3(1.0f, 0.0f, 0.0f), e.x);
    qy.SetRotateAxisAngle(vector3(0.0f, 1.0f, 0.0f), e.y);
    qz.SetRotateAxisAngle(vector3(0.0f, 0.0f, 1.0f), e.z);
    *this = qz * (qy * qx);
}

quaternion quaternion::Slerp(const quaternion& q0, const quaternion& q1, float t)
{
    quaternion a = q0;
    float k = a.Dot(q1);
    if (k < 0.0f) {
        // Take the shorter arc.
        a = -a;
        k = -k;
    }
    float s0, s1;
    if ((1.0f - k) < 0.05f) {
        // Nearly equal rotations: the sine weights lose precision, blend
        // linearly.
        s0 = 1.0f - t;
        s1 = t;
    } else {
        float o = x_acos(k);
        float invSin = (float) (1.0 / std::sin((double) o));
        s0 = (float) std::sin((double) ((1.0f - t) * o)) * invSin;
        s1 = (float) std::sin((double) (t * o)) * invSin;
    }
    return quaternion(s0 * a.x + s1 * q1.x,
                      s0 * a.y + s1 * q1.y,
                      s0 * a.z + s1 * q1.z,
                      s0 * a.w + s1 * q1.w);
}
