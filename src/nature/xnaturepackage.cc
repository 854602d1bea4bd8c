/*
 * Adds the swing shape node module to the kernel server as xswingshapenode.
 */
#include "nature/xnaturepackage.h"
#include "kernel/xkernelserver.h"
#include "nature/xswingshapenode.h"

void x_addnaturepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xSwingShapeNode, "xswingshapenode");
}
