#ifndef SCHOLIXGUIPACKAGE_H
#define SCHOLIXGUIPACKAGE_H
// The class package of the game's windows.
class xKernelServer;
void x_addscholixguipackage(xKernelServer* ks);
#endif
