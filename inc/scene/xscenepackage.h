#ifndef X_SCENEPACKAGE_H
#define X_SCENEPACKAGE_H
// The class package of the scene server and the scene node kinds.
class xKernelServer;
void x_addscenepackage(xKernelServer* ks);
#endif
