#ifndef X_NATUREPACKAGE_H
#define X_NATUREPACKAGE_H
// The class package of the vegetation nodes.
class xKernelServer;
void x_addnaturepackage(xKernelServer* ks);
#endif
