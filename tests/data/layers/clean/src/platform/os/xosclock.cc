/*
 * xOsClock reads the monotonic clock through POSIX and adds the process id.
 */
#include "platform/os/xosclock.h"
#include <time.h>
#include <unistd.h>

long xOsClock()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Only tv_nsec is used, so the clock part stays below one billion.
    return ts.tv_nsec + getpid();
}
