/*
 * Registers the Tcl and binary script server modules with the given kernel server.
 */
#include "script/xscriptpackage.h"
#include "kernel/xkernelserver.h"

void x_addscriptpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xTclServer, "xtclserver");
    X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");
}
