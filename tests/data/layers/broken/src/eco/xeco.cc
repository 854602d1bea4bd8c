/*
 * x_eco returns x_high's value, so it depends on the high directory.
 */
#include "eco/xeco.h"
#include "eco/high/xhigh.h"

int x_eco() { return x_high(); }
