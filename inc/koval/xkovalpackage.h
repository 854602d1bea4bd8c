#ifndef X_KOVALPACKAGE_H
#define X_KOVALPACKAGE_H
// The class package of the content-system bridge.
class xKernelServer;
void x_addkovalpackage(xKernelServer* ks);
#endif
