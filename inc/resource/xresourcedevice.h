#ifndef X_RESOURCEDEVICE_H
#define X_RESOURCEDEVICE_H
//------------------------------------------------------------------------------
//  xResourceDevice: the few calls resources make to the graphics device.
//  Meshes of mesh arrays and bundles, and textures of bundles, are created
//  by the device's classes; a mesh file drops the components a vertex
//  shader would need when vertex shaders are emulated; a resource that
//  unloads must not stay bound to the device.
//
//  The graphics server implements it and sets itself on the resource
//  server from its construction to its destruction, so resources need no
//  graphics headers. Without a graphics server there is no device: arrays
//  load no meshes, unloading unbinds nothing, bundles must not be loaded.
//------------------------------------------------------------------------------

class xMesh2;
class xMeshArray;
class xTexture2;
class xInstanceStream;

class xResourceDevice {
public:
    virtual ~xResourceDevice() {}
    // A mesh or texture of the device's class under that resource name; a
    // name already in use shares that resource. Null when the device makes
    // none. The caller owns one reference.
    virtual xMesh2* NewMesh(const char* rsrcName) = 0;
    virtual xTexture2* NewTexture(const char* rsrcName) = 0;
    virtual bool AreVertexShadersEmulated() = 0;
    // Unbinds a mesh that unloads: the current mesh, or else the current
    // mesh array when one of its streams is the mesh.
    virtual void ForgetMesh(xMesh2* mesh) = 0;
    // Unbinds the array or stream when it is the current one.
    virtual void ForgetMeshArray(xMeshArray* meshArray) = 0;
    virtual void ForgetInstanceStream(xInstanceStream* stream) = 0;
};

#endif
