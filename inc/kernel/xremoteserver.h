#ifndef X_REMOTESERVER_H
#define X_REMOTESERVER_H
//------------------------------------------------------------------------------
//  xRemoteServer (at "/sys/servers/remote"): the hook for a remote script
//  console. Nothing opens it in this system: it never listens, accepts
//  clients or runs remote lines; it only exists and tears down cleanly.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xlist.h"

class xScriptServer;
class xIpcServer;

class xRemoteServer : public xRoot {
public:
    xRemoteServer();
    virtual ~xRemoteServer();
    bool IsOpen() const { return this->isOpen; }

private:
    void Close();

    xAutoRef<xScriptServer> refScriptServer;
    xIpcServer* ipcServer;
    bool isOpen;
    xList clientContexts;
};

#endif
