/*
 * Gives a monotonic nanosecond counter with its fixed tick rate, the calling thread's CPU seconds,
 * a sleep and today's local date.
 */
#include "platform/os/xosclock.h"
#include <cerrno>
#include <time.h>

int64_t xOsQueryCounter()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int64_t xOsCounterFrequency()
{
    return 1000000000LL;
}

double xOsThreadSeconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

void xOsSleep(double sec)
{
    // Only whole milliseconds count: 0.0009 s truncates to 0, and the call returns at once.
    long long ms = (long long)(sec * 1000.0);
    if (ms <= 0) return;
    struct timespec ts;
    ts.tv_sec = (time_t)(ms / 1000);
    ts.tv_nsec = (long)((ms % 1000) * 1000000);
    // A signal leaves the time still to sleep in ts, so the sleep goes on from there instead of
    // starting over.
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

void xOsLocalDate(int& day, int& month, int& year)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    day = local.tm_mday;
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
}
