#ifndef SCHOLIX_SCHOLIXPACKAGE_H
#define SCHOLIX_SCHOLIXPACKAGE_H
// The class package of the economy; added after the engine's packages
// and those of the GUI, the world view helpers and the content bridge.
class xKernelServer;
void x_addscholixpackage(xKernelServer* ks);
#endif
