#ifndef X_DYNAMICSHADERMESH_H
#define X_DYNAMICSHADERMESH_H
//------------------------------------------------------------------------------
//  xDynamicShaderMesh: a dynamic mesh that draws every pass of its own
//  shader at each Swap and End (with the device state saved around them),
//  so its clients need no shader pass of their own. Begin binds nothing;
//  End leaves the mesh bound.
//------------------------------------------------------------------------------
#include "gfx2/xdynamicmesh.h"

class xDynamicShaderMesh : public xDynamicMesh {
public:
    xDynamicShaderMesh();
    ~xDynamicShaderMesh() override;

    // Holds one reference of the shader (and drops the one it held).
    void SetShader(xShader2* shader);
    xShader2* GetShader() const { return this->refShader.get_unsafe(); }
    // A loaded shader and a valid mesh.
    bool IsValid() const override;

    void Begin(float*& vertexPointer, int& maxNumVertices) override;
    void Swap(int numVertices, float*& vertexPointer) override;
    void End(int numVertices) override;

private:
    void DrawPasses(int numVertices);
    void ReleaseShader();

    xRef<xShader2> refShader;
};

#endif
