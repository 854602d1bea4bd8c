/*
 * Package entry point that adds ScholixServer to the kernel server under the class name
 * "scholixserver".
 */
#include "shell/shellpackage.h"
#include "kernel/xkernelserver.h"

void x_addshellpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, ScholixServer, "scholixserver");
}
