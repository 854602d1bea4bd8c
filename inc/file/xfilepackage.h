#ifndef X_FILEPACKAGE_H
#define X_FILEPACKAGE_H
// The class package of the archive and RAM file servers.
class xKernelServer;
void x_addfilepackage(xKernelServer* ks);
#endif
