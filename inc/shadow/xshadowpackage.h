#ifndef X_SHADOWPACKAGE_H
#define X_SHADOWPACKAGE_H
// The class package of the shadow server and the shadow casters.
class xKernelServer;
void x_addshadowpackage(xKernelServer* ks);
#endif
