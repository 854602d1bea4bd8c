#include "shadow/xshadowpackage.h"
#include "kernel/xkernelserver.h"
#include "shadow/xshadowserver.h"

void x_addshadowpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xShadowServer, "xshadowserver");
}
