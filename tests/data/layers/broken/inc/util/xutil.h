/*
 * Declares x_util and includes the base header, since x_util calls x_base.
 */
#ifndef X_UTIL_H
#define X_UTIL_H
#include "base/xbase.h"
int x_util();
#endif
