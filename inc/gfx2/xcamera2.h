#ifndef X_CAMERA2_H
#define X_CAMERA2_H
//------------------------------------------------------------------------------
//  xCamera2: the projection of a view: perspective (angle of view, aspect
//  ratio) or orthogonal (width, height), with near and far planes. The
//  projection is right-handed with depth 0..1 and is rebuilt, with its
//  general inverse, on first use after a change.
//------------------------------------------------------------------------------
#include "mathlib/matrix.h"

class xCamera2 {
public:
    enum Type {
        Perspective = 0,
        Orthogonal = 1,
    };

    xCamera2();
    // A perspective camera; the angle in degrees.
    xCamera2(float angleOfViewDegrees, float aspectRatio, float nearPlane, float farPlane);

    void SetType(Type t) { this->type = t; this->projDirty = true; }
    Type GetType() const { return this->type; }
    void SetWidth(float w) { this->width = w; this->projDirty = true; }
    float GetWidth() const { return this->width; }
    void SetHeight(float h) { this->height = h; this->projDirty = true; }
    float GetHeight() const { return this->height; }
    // In radians.
    void SetAngleOfView(float a) { this->angleOfView = a; this->projDirty = true; }
    float GetAngleOfView() const { return this->angleOfView; }
    void SetAspectRatio(float r) { this->aspectRatio = r; this->projDirty = true; }
    float GetAspectRatio() const { return this->aspectRatio; }
    void SetNearPlane(float n) { this->nearPlane = n; this->projDirty = true; }
    float GetNearPlane() const { return this->nearPlane; }
    void SetFarPlane(float f) { this->farPlane = f; this->projDirty = true; }
    float GetFarPlane() const { return this->farPlane; }

    const matrix44& GetProjection();
    bool IsProjectionDirty() const { return this->projDirty; }
    const matrix44& GetInvProjection();

private:
    void UpdateProjection();

    Type type;
    float width;
    float height;
    float angleOfView;
    float aspectRatio;
    float nearPlane;
    float farPlane;
    bool projDirty;
    matrix44 projection;
    matrix44 invProjection;
};

#endif
