#ifndef X_VECTOR3_H
#define X_VECTOR3_H
// vector3 lives beside its siblings.
#include "mathlib/vector.h"
#endif
