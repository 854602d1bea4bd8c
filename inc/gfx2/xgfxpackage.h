#ifndef X_GFXPACKAGE_H
#define X_GFXPACKAGE_H
// The class package of the graphics server interface.
class xKernelServer;
void x_addgfxpackage(xKernelServer* ks);
#endif
