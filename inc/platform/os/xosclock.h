#ifndef XOS_CLOCK_H
#define XOS_CLOCK_H
//------------------------------------------------------------------------------
//  A monotonic high-resolution counter with a fixed frequency, and waiting.
//------------------------------------------------------------------------------
#include <cstdint>

// Counter ticks (nanoseconds of the monotonic clock).
int64_t xOsQueryCounter();
// Ticks per second.
int64_t xOsCounterFrequency();

// The processor time the calling thread has used, in seconds: unlike the
// counter it does not grow while other programs have the core.
double xOsThreadSeconds();

// Waits `sec` seconds in whole milliseconds (a remainder below one is
// dropped); returns at once for less than a millisecond. A signal that
// arrives meanwhile does not cut the wait short.
void xOsSleep(double sec);

// Today's date in the local time zone (month 1..12, four-digit year).
void xOsLocalDate(int& day, int& month, int& year);

#endif
