/*
 * Registers each graphics class with the given kernel server through X_ADD_MODULE, under a
 * lowercase name: the generic xGfxServer2 first, then the D3D9-named texture, mesh, mesh array,
 * shader and font classes.
 */
#include "gfx2/xgfxpackage.h"
#include "kernel/xkernelserver.h"
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9texture.h"
#include "gfx2/gl/xd3d9mesh.h"
#include "gfx2/gl/xd3d9shader.h"
#include "gfx2/gl/xd3d9font.h"

void x_addgfxpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xGfxServer2, "xgfxserver2");
    X_ADD_MODULE(ks, xD3D9Server, "xd3d9server");
    X_ADD_MODULE(ks, xD3D9Texture, "xd3d9texture");
    X_ADD_MODULE(ks, xD3D9Mesh, "xd3d9mesh");
    X_ADD_MODULE(ks, xD3D9MeshArray, "xd3d9mesharray");
    X_ADD_MODULE(ks, xD3D9Shader, "xd3d9shader");
    X_ADD_MODULE(ks, xD3D9Font, "xd3d9font");
}
