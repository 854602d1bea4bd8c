#ifndef X_LOCALEPACKAGE_H
#define X_LOCALEPACKAGE_H
// The class package of the locale server.
class xKernelServer;
void x_addlocalepackage(xKernelServer* ks);
#endif
