#ifndef X_INPUTPACKAGE_H
#define X_INPUTPACKAGE_H
class xKernelServer;
// Registers the input module's classes with the kernel.
void x_addinputpackage(xKernelServer* ks);
#endif
