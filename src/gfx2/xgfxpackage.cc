#include "gfx2/xgfxpackage.h"
#include "kernel/xkernelserver.h"

void x_addgfxpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xGfxServer2, "xgfxserver2");
}
