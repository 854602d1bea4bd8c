/*
 * Include guard around x_high, whose definition forwards to x_highlocal.
 */
#ifndef X_HIGH_H
#define X_HIGH_H
int x_high();
#endif
