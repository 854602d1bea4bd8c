//------------------------------------------------------------------------------
//  xRamFileServer
//------------------------------------------------------------------------------
#include "file/xramfileserver.h"
#include "file/xramfile.h"
#include "kernel/xkernelserver.h"

// Registered as a subclass of xfileserver2 without script commands of its own.
X_IMPLEMENT_CLASS_NOCMDS(xRamFileServer, "xfileserver2");

xRamFileServer::xRamFileServer()
{
}

xRamFileServer::~xRamFileServer()
{
}

xFile* xRamFileServer::NewFileObject()
{
    // Every file this server creates is an xRamFile, so each open tries shared memory before the
    // disk; the object is allocated with new.
    xFile* result = new xRamFile;
    x_assert(result != 0);
    return result;
}
