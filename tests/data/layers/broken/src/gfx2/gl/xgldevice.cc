/*
 * x_gldraw only calls glFlush, taking the GL entry point from epoxy.
 */
#include "gfx2/gl/xgldevice.h"
#include <epoxy/gl.h>

void x_gldraw() { glFlush(); }
