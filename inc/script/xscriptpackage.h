#ifndef X_SCRIPTPACKAGE_H
#define X_SCRIPTPACKAGE_H
// The class package of the script servers (Tcl and binary).
class xKernelServer;
void x_addscriptpackage(xKernelServer* ks);
#endif
