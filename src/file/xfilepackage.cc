/*
 * Registers the package's file server, shared-memory and RAM file server classes with the kernel
 * server under their script class names.
 */
#include "file/xfilepackage.h"
#include "kernel/xkernelserver.h"

void x_addfilepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xXpkFileServer, "xxpkfileserver");
    X_ADD_MODULE(ks, xSharedMemory, "xsharedmemory");
    X_ADD_MODULE(ks, xRamFileServer, "xramfileserver");
}
