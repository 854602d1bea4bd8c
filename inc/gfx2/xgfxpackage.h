#ifndef X_GFXPACKAGE_H
#define X_GFXPACKAGE_H
// The class package of the graphics server interface and its OpenGL device
// classes. Since it registers the device's classes it is built in gfx2_gl:
// a program that adds it links gfx2_gl.
class xKernelServer;
void x_addgfxpackage(xKernelServer* ks);
#endif
