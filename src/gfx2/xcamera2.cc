/*
 * Keeps a camera's projection settings and builds the projection matrix and its inverse only on
 * demand, when projDirty is set. Both constructors start dirty, so the first call to either getter
 * builds both matrices.
 */
#include "gfx2/xcamera2.h"
#include "base/xtypes.h"
#include "mathlib/xmath.h"

xCamera2::xCamera2()
    : type(Perspective),
      width(0.0f),
      height(0.0f),
      angleOfView(1.0471976f),
      aspectRatio(4.0f / 3.0f),
      nearPlane(0.1f),
      farPlane(5000.0f),
      projDirty(true)
{
}

// The angle arrives in degrees and is stored in radians; for example 90 becomes about 1.5708.
xCamera2::xCamera2(float angleOfViewDegrees, float aspect, float nearP, float farP)
    : type(Perspective),
      width(0.0f),
      height(0.0f),
      angleOfView((float)(angleOfViewDegrees * X_PI / 180.0)),
      aspectRatio(aspect),
      nearPlane(nearP),
      farPlane(farP),
      projDirty(true)
{
}

void xCamera2::UpdateProjection()
{
    // Callers must check projDirty first, as both getters do; calling this on a clean camera trips
    // the assert.
    x_assert(this->projDirty);
    this->projDirty = false;
    if (Perspective == this->type) {
        this->projection.PerspFovRh(this->angleOfView, this->aspectRatio, this->nearPlane, this->farPlane);
    } else {
        this->projection.OrthoRh(this->width, this->height, this->nearPlane, this->farPlane);
    }
    // The inverse is rebuilt together with the projection, so the two getters always return a
    // matching pair.
    this->invProjection = this->projection;
    this->invProjection.Invert();
}

const matrix44& xCamera2::GetProjection()
{
    if (this->projDirty) this->UpdateProjection();
    return this->projection;
}

const matrix44& xCamera2::GetInvProjection()
{
    if (this->projDirty) this->UpdateProjection();
    return this->invProjection;
}
