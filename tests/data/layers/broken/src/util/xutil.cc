/*
 * x_util returns x_base's value, reaching base through util's own header.
 */
#include "util/xutil.h"

int x_util() { return x_base(); }
