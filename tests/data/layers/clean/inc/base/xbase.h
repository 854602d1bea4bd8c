/*
 * Include guard; x_now gives wall-clock seconds from time(nullptr), cast to long.
 */
#ifndef X_BASE_H
#define X_BASE_H
#include <strings.h>
#include <ctime>
inline long x_now() { return (long)time(nullptr); }
#endif
