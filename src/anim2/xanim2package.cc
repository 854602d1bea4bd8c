#include "anim2/xanim2package.h"
#include "kernel/xkernelserver.h"
#include "anim2/xanimator.h"
#include "anim2/xkeyanimator.h"

void x_addanim2package(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xAnimator, "xanimator");
    X_ADD_MODULE(ks, xKeyAnimator, "xkeyanimator");
}
