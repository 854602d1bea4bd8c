/*
 * Registers the xLocaleServer class with the kernel under the name xlocaleserver.
 */
#include "locale/xlocalepackage.h"
#include "kernel/xkernelserver.h"

void x_addlocalepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xLocaleServer, "xlocaleserver");
}
