/*
 * x_base returns the calling process's id, cast to int, as its value.
 */
#include "base/xbase.h"
#include <unistd.h>

int x_base() { return (int)getpid(); }
