#ifndef X_MISCPACKAGE_H
#define X_MISCPACKAGE_H
// The class package of the preference servers and the console.
class xKernelServer;
void x_addmiscpackage(xKernelServer* ks);
#endif
