/*
 * Registers the skin animator, the skin shape node and the shadow skin shape node as kernel
 * modules, each under its lowercase class name.
 */
#include "deformers/xdeformerspackage.h"
#include "kernel/xkernelserver.h"

void x_adddeformerspackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xSkinAnimator, "xskinanimator");
    X_ADD_MODULE(ks, xSkinShapeNode, "xskinshapenode");
    X_ADD_MODULE(ks, xShadowSkinShapeNode, "xshadowskinshapenode");
}
