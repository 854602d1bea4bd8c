/*
 * Registers eleven animation classes with the given kernel server through X_ADD_MODULE, each under
 * a lowercase class name, so that objects of these classes can be made by that name.
 */
#include "anim2/xanim2package.h"
#include "kernel/xkernelserver.h"

void x_addanim2package(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xAnimator, "xanimator");
    X_ADD_MODULE(ks, xKeyAnimator, "xkeyanimator");
    X_ADD_MODULE(ks, xIntAnimator, "xintanimator");
    X_ADD_MODULE(ks, xVectorAnimator, "xvectoranimator");
    X_ADD_MODULE(ks, xTransformAnimator, "xtransformanimator");
    X_ADD_MODULE(ks, xUvAnimator, "xuvanimator");
    X_ADD_MODULE(ks, xAnimation, "xanimation");
    X_ADD_MODULE(ks, xMemoryAnimation, "xmemoryanimation");
    X_ADD_MODULE(ks, xAnimationServer, "xanimationserver");
    X_ADD_MODULE(ks, xTransformCurveAnimator, "xtransformcurveanimator");
    X_ADD_MODULE(ks, xBlendShapeAnimator, "xblendshapeanimator");
}
