#ifndef X_LIGHT_H
#define X_LIGHT_H
//------------------------------------------------------------------------------
//  xLight: one light of the current frame, filled by the light node.
//------------------------------------------------------------------------------
#include "mathlib/matrix.h"
#include "mathlib/vector.h"

struct xLight {
    xLight()
        : type(0),
          diffuse(1.0f, 1.0f, 1.0f, 1.0f),
          specular(1.0f, 1.0f, 1.0f, 1.0f),
          ambient(0.0f, 0.0f, 0.0f, 0.0f),
          secondaryDiffuse(0.0f, 0.0f, 0.0f, 0.0f),
          reserved(0.0f, 0.0f, 0.0f, 0.0f)
    {
    }
    matrix44 transform;
    int type;
    vector4 diffuse;
    vector4 specular;
    vector4 ambient;
    vector4 secondaryDiffuse;
    // Carried along; the graphics server does not read it.
    vector4 reserved;
};

#endif
