/*
 * x_world adds xOsClock's nanosecond-based value to x_now's wall-clock seconds.
 */
#include "xworld.h"
#include "base/xbase.h"
#include "platform/os/xosclock.h"

long x_world() { return xOsClock() + x_now(); }
