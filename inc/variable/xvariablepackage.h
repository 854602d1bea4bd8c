#ifndef X_VARIABLEPACKAGE_H
#define X_VARIABLEPACKAGE_H
// The class package of the variable server.
class xKernelServer;
void x_addvariablepackage(xKernelServer* ks);
#endif
