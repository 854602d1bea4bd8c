#ifndef X_PARTICLEPACKAGE_H
#define X_PARTICLEPACKAGE_H
// The class package of the particle server and the particle shape node.
class xKernelServer;
void x_addparticlepackage(xKernelServer* ks);
#endif
