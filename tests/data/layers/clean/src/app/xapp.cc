/*
 * x_app returns x_world's value through the world header's include path.
 */
#include "world/xworld.h"

long x_app() { return x_world(); }
