/*
 * Adds three server modules to the kernel server, each under its lowercase script name.
 */
#include "misc/xmiscpackage.h"
#include "kernel/xkernelserver.h"

void x_addmiscpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xPrefServer, "xprefserver");
    X_ADD_MODULE(ks, xFilePrefServer, "xfileprefserver");
    X_ADD_MODULE(ks, xConServer, "xconserver");
}
