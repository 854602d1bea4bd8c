#include "kernel/xremoteserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xRemoteServer, "xroot");

// The connection objects a remote console would hold; with the server never
// opened, none exist.
class xIpcServer {
};

xRemoteServer::xRemoteServer()
    : refScriptServer("/sys/servers/script"), ipcServer(nullptr), isOpen(false)
{
}

xRemoteServer::~xRemoteServer()
{
    if (this->isOpen) {
        this->Close();
    }
    x_assert(0 == this->ipcServer);
    x_assert(this->clientContexts.IsEmpty());
}

void xRemoteServer::Close()
{
    x_assert(this->isOpen);
    x_assert(this->ipcServer);
    while (xNode* n = this->clientContexts.RemHead()) {
        delete n;
    }
    delete this->ipcServer;
    this->ipcServer = nullptr;
    this->isOpen = false;
}
