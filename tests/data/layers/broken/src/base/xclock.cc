#include "base/xbase.h"
#include <ctime>

// clock_gettime(CLOCK_MONOTONIC) in a comment is no call.
long x_clock()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_nsec;
}
