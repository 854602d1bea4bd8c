/*
 * Registers the two graphics server classes with the kernel server under their script names.
 */
#include "gfx2/xgfxpackage.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xd3d9server.h"

void x_addgfxpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xGfxServer2, "xgfxserver2");
    X_ADD_MODULE(ks, xD3D9Server, "xd3d9server");
}
