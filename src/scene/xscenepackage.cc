/*
 * Registers each scene node and server class of this package with the kernel server under the
 * script class name it is known by. These names are the ones later checks compare against, such as
 * the "xscenenode" test in xSceneNode::Animate. Each X_ADD_MODULE pairs a C++ class with its name,
 * so a renamed string here changes which class that name creates.
 */
#include "scene/xscenepackage.h"
#include "kernel/xkernelserver.h"
#include "scene/xscenenode.h"
#include "scene/xtransformnode.h"
#include "scene/xsceneserver.h"
#include "scene/xabstractshadernode.h"
#include "scene/xmaterialnode.h"
#include "scene/xlightnode.h"
#include "scene/xshapenode.h"
#include "scene/xmrtsceneserver.h"
#include "scene/xshadownode.h"
#include "scene/xlodnode.h"
#include "scene/xblendshapenode.h"
#include "scene/xsubdivshapenode.h"

void x_addscenepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xSceneNode, "xscenenode");
    X_ADD_MODULE(ks, xTransformNode, "xtransformnode");
    X_ADD_MODULE(ks, xSceneServer, "xsceneserver");
    X_ADD_MODULE(ks, xAbstractShaderNode, "xabstractshadernode");
    X_ADD_MODULE(ks, xMaterialNode, "xmaterialnode");
    X_ADD_MODULE(ks, xLightNode, "xlightnode");
    X_ADD_MODULE(ks, xShapeNode, "xshapenode");
    X_ADD_MODULE(ks, xMRTSceneServer, "xmrtsceneserver");
    X_ADD_MODULE(ks, xShadowNode, "xshadownode");
    X_ADD_MODULE(ks, xLodNode, "xlodnode");
    X_ADD_MODULE(ks, xBlendShapeNode, "xblendshapenode");
    X_ADD_MODULE(ks, xSubdivShapeNode, "xsubdivshapenode");
}
