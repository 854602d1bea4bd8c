/*
 * Include guard around x_eco, whose definition returns x_high's result.
 */
#ifndef X_ECO_H
#define X_ECO_H
int x_eco();
#endif
