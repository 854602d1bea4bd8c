/*
 * Registers the four video server classes with the kernel server under the names used to create
 * them.
 */
#include "video/xvideopackage.h"
#include "kernel/xkernelserver.h"

void x_addvideopackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xVideoServer, "xvideoserver");
    X_ADD_MODULE(ks, xVideoServer2, "xvideoserver2");
    X_ADD_MODULE(ks, xDShowServer, "xdshowserver");
    X_ADD_MODULE(ks, xDShowServer2, "xdshowserver2");
}
