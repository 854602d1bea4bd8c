/*
 * Include guard for x_highlocal, a header kept beside its source, not under inc.
 */
#ifndef X_HIGHLOCAL_H
#define X_HIGHLOCAL_H
int x_highlocal();
#endif
