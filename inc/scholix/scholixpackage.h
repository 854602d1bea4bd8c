#ifndef SCHOLIX_SCHOLIXPACKAGE_H
#define SCHOLIX_SCHOLIXPACKAGE_H
// The class package of the economy; added after the engine's packages.
class xKernelServer;
void x_addscholixpackage(xKernelServer* ks);
#endif
