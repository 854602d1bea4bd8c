/*
 * Registers the koval server and page window classes with the kernel server.
 */
#include "koval/xkovalpackage.h"
#include "kernel/xkernelserver.h"

void x_addkovalpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xKovalServer, "xkovalserver");
    X_ADD_MODULE(ks, xKovalPageWindow, "xkovalpagewindow");
}
