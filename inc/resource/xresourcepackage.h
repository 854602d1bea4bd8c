#ifndef X_RESOURCEPACKAGE_H
#define X_RESOURCEPACKAGE_H
// The class package of the resource server and the resource classes.
class xKernelServer;
void x_addresourcepackage(xKernelServer* ks);
#endif
