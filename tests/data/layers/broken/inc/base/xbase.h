/*
 * Include guard around the declaration of x_base, which returns an int.
 */
#ifndef X_BASE_H
#define X_BASE_H
int x_base();
#endif
