/*
 * Registers each resource class with the kernel server under its script class name, so New and
 * FindClass can create or find it by that name.
 */
#include "resource/xresourcepackage.h"
#include "kernel/xkernelserver.h"

void x_addresourcepackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xResource, "xresource");
    X_ADD_MODULE(ks, xResourceServer, "xresourceserver");
    X_ADD_MODULE(ks, xResourceLoader, "xresourceloader");
    X_ADD_MODULE(ks, xMesh2, "xmesh2");
    X_ADD_MODULE(ks, xMeshArray, "xmesharray");
    X_ADD_MODULE(ks, xTexture2, "xtexture2");
    X_ADD_MODULE(ks, xShader2, "xshader2");
    X_ADD_MODULE(ks, xFont2, "xfont2");
    X_ADD_MODULE(ks, xInstanceStream, "xinstancestream");
    X_ADD_MODULE(ks, xResourceBundle, "xresourcebundle");
}
