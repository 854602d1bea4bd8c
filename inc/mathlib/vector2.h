#ifndef X_VECTOR2_H
#define X_VECTOR2_H
// vector2 lives beside its siblings.
#include "mathlib/vector.h"
#endif
