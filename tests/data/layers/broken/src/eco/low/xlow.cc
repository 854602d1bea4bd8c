/*
 * x_low sums x_high, x_highlocal and x_eco, including headers from neighbouring directories.
 */
#include "eco/high/xhigh.h"
#include "high/xhighlocal.h"
#include "eco/xeco.h"

int x_low() { return x_high() + x_highlocal() + x_eco(); }
