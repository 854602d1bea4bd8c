/*
 * Returns xOsClock plus x_now, truncated to int; x_now arrives through game.h.
 */
#include "game.h"
#include "platform/os/xosclock.h"

int main() { return (int)(xOsClock() + x_now()); }
