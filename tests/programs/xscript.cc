//------------------------------------------------------------------------------
//  xscript FILE: runs a Tcl script through the engine's script server.
//
//  Starts the kernel with its servers, creates the Tcl server at
//  "/sys/servers/script", runs FILE (a disk path or a path with an assign
//  such as "home:") through the file server with fail-on-error cleared and
//  writes the log to standard output. Exit status: 0 when the script ran
//  to its end, 1 when it stopped with a Tcl error, 2 on a usage error.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "script/xtclserver.h"
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: xscript FILE\n");
        return 2;
    }

    xKernelServer* ks = new xKernelServer;
    X_ADD_MODULE(ks, xTclServer, "xtclserver");
    // Binary object scripts load through their own server.
    X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");

    xTclServer* tcl = static_cast<xTclServer*>(ks->NewTyped("xtclserver", "/sys/servers/script"));
    x_assert(tcl);
    tcl->SetFailOnError(false);

    xString result;
    bool ok = tcl->RunScript(argv[1], result);

    delete ks;
    return ok ? 0 : 1;
}
