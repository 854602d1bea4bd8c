/*
 * x_town returns x_world's value through the world header's include path.
 */
#include "world/xworld.h"

long x_town() { return x_world(); }
