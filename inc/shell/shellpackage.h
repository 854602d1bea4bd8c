#ifndef SHELL_SHELLPACKAGE_H
#define SHELL_SHELLPACKAGE_H
// The class package of the application: its server, added after the
// economy's package and the game windows'.
class xKernelServer;
void x_addshellpackage(xKernelServer* ks);
#endif
