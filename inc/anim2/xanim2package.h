#ifndef X_ANIM2PACKAGE_H
#define X_ANIM2PACKAGE_H
// The class package of the animators.
class xKernelServer;
void x_addanim2package(xKernelServer* ks);
#endif
