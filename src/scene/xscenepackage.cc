#include "scene/xscenepackage.h"
#include "kernel/xkernelserver.h"
#include "scene/xscenenode.h"
#include "scene/xtransformnode.h"
#include "scene/xsceneserver.h"

void x_addscenepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xSceneNode, "xscenenode");
    X_ADD_MODULE(ks, xTransformNode, "xtransformnode");
    X_ADD_MODULE(ks, xSceneServer, "xsceneserver");
}
