//------------------------------------------------------------------------------
//  xDynamicShaderMesh: the streaming mesh that runs its own shader's passes.
//------------------------------------------------------------------------------
#include "gfx2/xdynamicshadermesh.h"

xDynamicShaderMesh::xDynamicShaderMesh()
{
}

xDynamicShaderMesh::~xDynamicShaderMesh()
{
    this->ReleaseShader();
}

// The handle is cleared before the reference is released; with no shader held this does nothing.
void xDynamicShaderMesh::ReleaseShader()
{
    if (xShader2* old = this->refShader.get_unsafe()) {
        this->refShader.Invalidate();
        old->Release();
    }
}

void xDynamicShaderMesh::SetShader(xShader2* shader)
{
    x_assert2(shader, "shader");
    // Its own reference: the owner may let go of the shader while the
    // mesh still draws with it.
    shader->AddRef();
    // AddRef comes before the release, so passing the shader already held does not drop its last
    // reference.
    this->ReleaseShader();
    this->refShader = shader;
}

bool xDynamicShaderMesh::IsValid() const
{
    const xShader2* shader = this->refShader.get_unsafe();
    return shader && shader->IsValid() && xDynamicMesh::IsValid();
}

// Unlike the base Begin this does not bind the mesh; DrawPasses binds it at each draw.
void xDynamicShaderMesh::Begin(float*& vertexPointer, int& maxNumVertices)
{
    x_assert2(!this->indexedRendering, "!this->indexedRendering");
    xMesh2* mesh = this->refMesh.Get();
    vertexPointer = mesh->LockVertices();
    maxNumVertices = mesh->GetNumVertices();
}

// Binds the mesh, vertex range and shader, then draws the range once for every pass that Begin on
// the shader reports.
void xDynamicShaderMesh::DrawPasses(int numVertices)
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    xShader2* shader = this->refShader.Get();
    gfx->SetMesh(this->refMesh.Get());
    gfx->SetVertexRange(0, numVertices);
    gfx->SetShader(shader);
    int numPasses = shader->Begin(true);
    for (int i = 0; i < numPasses; i++) {
        shader->BeginPass(i);
        gfx->DrawInPass(this->primitiveType);
        shader->EndPass();
    }
    shader->End();
}

void xDynamicShaderMesh::Swap(int numVertices, float*& vertexPointer)
{
    x_assert2(!this->indexedRendering, "!this->indexedRendering");
    this->CheckCount(numVertices);
    xMesh2* mesh = this->refMesh.Get();
    mesh->UnlockVertices();
    // Vertices must be unlocked before the draw and locked again afterwards for the next batch.
    this->DrawPasses(numVertices);
    vertexPointer = mesh->LockVertices();
}

void xDynamicShaderMesh::End(int numVertices)
{
    x_assert2(!this->indexedRendering, "!this->indexedRendering");
    this->CheckCount(numVertices);
    this->refMesh->UnlockVertices();
    // Zero vertices draw nothing, and unlike the base End the server's mesh is not reset here.
    if (numVertices > 0) this->DrawPasses(numVertices);
}
