/*
 * Declares xOsClock; includes base so its users also get x_now.
 */
#ifndef XOS_CLOCK_H
#define XOS_CLOCK_H
#include "base/xbase.h"
long xOsClock();
#endif
