// The server reaches into the device library it lies under.
#include "gfx2/gl/xgldevice.h"

void x_serve() { x_gldraw(); }
