/*
 * x_high returns x_highlocal's value, found through the header beside it.
 */
#include "eco/high/xhigh.h"
#include "xhighlocal.h"

int x_high() { return x_highlocal(); }
