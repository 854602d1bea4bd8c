#ifndef X_VECTOR4_H
#define X_VECTOR4_H
// vector4 lives beside its siblings.
#include "mathlib/vector.h"
#endif
