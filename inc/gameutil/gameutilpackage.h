#ifndef GAMEUTIL_GAMEUTILPACKAGE_H
#define GAMEUTIL_GAMEUTILPACKAGE_H
// The class package of the world view's helpers.
class xKernelServer;
void x_addgameutilpackage(xKernelServer* ks);
#endif
