/*
 * Include guard around x_gldraw, whose definition flushes GL commands through epoxy.
 */
#ifndef X_GLDEVICE_H
#define X_GLDEVICE_H
void x_gldraw();
#endif
