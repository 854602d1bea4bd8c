/*
 * Include guard for x_world, used by the world, town and app sources.
 */
#ifndef X_WORLD_H
#define X_WORLD_H
long x_world();
#endif
