#include "video/xvideopackage.h"
#include "kernel/xkernelserver.h"

void x_addvideopackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xVideoServer, "xvideoserver");
}
