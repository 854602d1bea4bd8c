/*
 * Registers the shadow server and its three shadow caster classes with the kernel server, each
 * under its lowercase script class name.
 */
#include "shadow/xshadowpackage.h"
#include "kernel/xkernelserver.h"
#include "shadow/xshadowserver.h"
#include "shadow/xshadowcaster.h"

void x_addshadowpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xShadowServer, "xshadowserver");
    X_ADD_MODULE(ks, xShadowCaster, "xshadowcaster");
    X_ADD_MODULE(ks, xStaticShadowCaster, "xstaticshadowcaster");
    X_ADD_MODULE(ks, xSkinShadowCaster, "xskinshadowcaster");
}
