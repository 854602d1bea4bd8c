/*
 * Registers the xVariableServer class with the kernel server as module "xvariableserver".
 */
#include "variable/xvariablepackage.h"
#include "kernel/xkernelserver.h"

void x_addvariablepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xVariableServer, "xvariableserver");
}
