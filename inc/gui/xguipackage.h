#ifndef X_GUIPACKAGE_H
#define X_GUIPACKAGE_H
// The class package of the GUI toolkit.
class xKernelServer;
void x_addguipackage(xKernelServer* ks);
#endif
