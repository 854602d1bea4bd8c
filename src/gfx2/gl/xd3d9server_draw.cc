//------------------------------------------------------------------------------
//  xD3D9Server: binding geometry and the draws with their counters.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9mesh.h"
#include "resource/xinstancestream.h"
#include "resource/xshader2.h"
#include <epoxy/gl.h>

// Counts primitives from the number of vertices or indices n. Example: TriangleList with 7 gives
// 2, a strip with 5 gives 3, and a strip with 1 gives -1, clamped to 0. An unknown type returns
// false with 0 primitives.
bool xD3D9Server::PrimitiveInfo(int primType, int n, uint32_t& glMode, int& numPrimitives)
{
    numPrimitives = 0;
    switch (primType) {
    case PointList: glMode = GL_POINTS; numPrimitives = n; break;
    case LineList: glMode = GL_LINES; numPrimitives = n / 2; break;
    case LineStrip: glMode = GL_LINE_STRIP; numPrimitives = n - 1; break;
    case TriangleList: glMode = GL_TRIANGLES; numPrimitives = n / 3; break;
    case TriangleStrip: glMode = GL_TRIANGLE_STRIP; numPrimitives = n - 2; break;
    case TriangleFan: glMode = GL_TRIANGLE_FAN; numPrimitives = n - 2; break;
    default: return false;
    }
    if (numPrimitives < 0) numPrimitives = 0;
    return true;
}

// A mesh and a mesh array are never bound together: setting one clears the other first. Binding
// the mesh already set skips the GL work; null binds vertex array 0. The base state is updated in
// every case.
void xD3D9Server::SetMesh(xMesh2* mesh)
{
    x_assert2(this->deviceOpen, "this->d3d9Device");
    if (mesh) {
        if (this->GetMeshArray()) this->SetMeshArray(nullptr);
        if (mesh != this->GetMesh()) {
            this->SetMesh(nullptr);
            x_assert(mesh->IsLoaded());
            xD3D9Mesh* m = static_cast<xD3D9Mesh*>(mesh);
            if (0 == m->GetVertexBuffer()) x_error("The mesh must have a vertex buffer!\n");
            if (mesh->GetNumIndices() > 0 && 0 == m->GetIndexBuffer()) x_error("The mesh must have a index buffer!\n");
            x_assert2(m->GetVertexArray(), "d3dVDecl");
            // The vertex array holds the stream, its layout and the indices.
            glBindVertexArray(m->GetVertexArray());
            int err = glGetError();
            if (err) X_GFXTRACE(err, "SetStreamSource() on D3D device failed!");
        }
    } else {
        glBindVertexArray(0);
    }
    xGfxServer2::SetMesh(mesh);
}

// The index buffer is required on stream 0 because the array's vertex array takes its element
// buffer from that mesh only.
void xD3D9Server::SetMeshArray(xMeshArray* meshArray)
{
    x_assert2(this->deviceOpen, "this->d3d9Device");
    if (meshArray) {
        if (this->GetMesh()) this->SetMesh(nullptr);
        if (meshArray != this->GetMeshArray()) {
            this->SetMeshArray(nullptr);
            for (int i = 0; i < xMeshArray::MaxStreams; i++) {
                xMesh2* m = meshArray->GetMeshAt(i);
                if (m && m->GetNumVertices() > 0) x_assert(m->IsLoaded());
            }
            xD3D9MeshArray* a = static_cast<xD3D9MeshArray*>(meshArray);
            x_assert2(a->GetVertexArray(), "this->vertexDeclaration");
            xD3D9Mesh* first = static_cast<xD3D9Mesh*>(meshArray->GetMeshAt(0));
            if (!first || !first->IsLoaded() || 0 == first->GetIndexBuffer()) {
                x_error("The mesh at stream 0 must provide a valid IndexBuffer!\n");
            }
            glBindVertexArray(a->GetVertexArray());
            int err = glGetError();
            if (err) X_GFXTRACE(err, "SetVertexDeclaration() on D3D device failed!");
        }
    } else {
        glBindVertexArray(0);
    }
    xGfxServer2::SetMeshArray(meshArray);
}

// The primitive count is derived from the index range for indexed draws and from the vertex range
// otherwise.
bool xD3D9Server::PrepareDraw(PrimitiveType primType, bool indexed, uint32_t& glMode, int& numPrimitives)
{
    x_assert2(this->deviceOpen && this->inBeginScene, "this->d3d9Device && this->inBeginScene");
    x_assert2(this->GetMesh() || this->GetMeshArray(), "(0 != this->GetMesh()) || (0 != this->GetMeshArray())");
    int n = indexed ? this->indexRangeNum : this->vertexRangeNum;
    return PrimitiveInfo(primType, n, glMode, numPrimitives);
}

// Example: vertexRangeFirst 10, vertexRangeNum 20 and indexRangeFirst 6 give bounds 10..29 and a
// byte offset of 12 into the index buffer; a range of 0 vertices makes both bounds the first
// vertex.
void xD3D9Server::DeviceDraw(bool indexed, uint32_t glMode)
{
    if (indexed) {
        // 16-bit indices, base vertex 0, the vertex range as the bounds.
        int last = this->vertexRangeFirst + (this->vertexRangeNum > 0 ? this->vertexRangeNum - 1 : 0);
        glDrawRangeElements(glMode, (GLuint)this->vertexRangeFirst, (GLuint)last, this->indexRangeNum,
                            GL_UNSIGNED_SHORT, (const void*)(intptr_t)(this->indexRangeFirst * 2));
    } else {
        glDrawArrays(glMode, this->vertexRangeFirst, this->vertexRangeNum);
    }
    int err = glGetError();
    if (err) X_GFXTRACE(err, indexed ? "DrawIndexedPrimitive() failed!" : "DrawPrimitive() failed!");
}

// Runs the whole shader, one device draw per pass. The draw counter counts passes, while
// primitives are added once per call; an unknown type still runs the passes and counts them.
void xD3D9Server::DrawPasses(PrimitiveType primType, bool indexed)
{
    uint32_t mode = 0;
    int prims = 0;
    bool valid = this->PrepareDraw(primType, indexed, mode, prims);
    xShader2* shader = this->GetShader();
    x_assert(shader);
    int numPasses = shader->Begin(false);
    for (int i = 0; i < numPasses; i++) {
        shader->BeginPass(i);
        // A type outside the table sends nothing to the device.
        if (valid) this->DeviceDraw(indexed, mode);
        shader->EndPass();
        this->statsNumDrawCalls++;
    }
    shader->End();
    this->statsNumPrimitives += prims;
}

// For use inside a pass the caller has begun: parameter changes are committed before the single
// draw. With an instance stream set, the work goes to DrawInstanced instead.
void xD3D9Server::DrawOnce(PrimitiveType primType, bool indexed)
{
    if (this->GetInstanceStream()) {
        this->DrawInstanced(primType, indexed);
        return;
    }
    uint32_t mode = 0;
    int prims = 0;
    bool valid = this->PrepareDraw(primType, indexed, mode, prims);
    xShader2* shader = this->GetShader();
    if (shader) shader->CommitChanges();
    if (valid) this->DeviceDraw(indexed, mode);
    this->statsNumDrawCalls++;
    this->statsNumPrimitives += prims;
}

void xD3D9Server::DrawIndexed(PrimitiveType primType) { this->DrawPasses(primType, true); }
void xD3D9Server::Draw(PrimitiveType primType) { this->DrawPasses(primType, false); }
void xD3D9Server::DrawIndexedInPass(PrimitiveType primType) { this->DrawOnce(primType, true); }
void xD3D9Server::DrawInPass(PrimitiveType primType) { this->DrawOnce(primType, false); }

// Runs inside the caller's pass: for each instance the record's values are set as shader
// parameters, committed and drawn. The draw counter rises once per call, while primitives are
// multiplied by the instance count.
void xD3D9Server::DrawInstanced(PrimitiveType primType, bool indexed)
{
    uint32_t mode = 0;
    int prims = 0;
    bool valid = this->PrepareDraw(primType, indexed, mode, prims);
    xInstanceStream* stream = this->GetInstanceStream();
    x_assert2(stream, "this->refInstanceStream.isvalid()");
    // The stride is only known once the stream is loaded.
    x_assert2(stream->IsValid(), "this->refInstanceStream->IsValid()");
    xShader2* shader = this->GetShader();
    x_assert(shader);
    int numInstances = stream->GetNumInstances();
    int stride = stream->GetStride();
    const xInstanceStream::Declaration& decl = stream->GetDeclaration();
    const float* data = stream->Lock(xInstanceStream::Read);
    for (int i = 0; i < numInstances; i++) {
        // Stride and component offsets count floats, not bytes, since they index a float pointer.
        const float* rec = data + i * stride;
        for (int c = 0; c < decl.Size(); c++) {
            const xInstanceStreamComponent& comp = decl[c];
            const float* v = rec + comp.offset;
            switch (comp.type) {
            case xShaderArg::Float: shader->SetFloat(comp.param, v[0]); break;
            case xShaderArg::Float4: shader->SetFloat4(comp.param, xFloat4{v[0], v[1], v[2], v[3]}); break;
            // Sixteen consecutive floats are passed to matrix44 in the order they are stored.
            case xShaderArg::Matrix44:
                shader->SetMatrix(comp.param, matrix44(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                                       v[10], v[11], v[12], v[13], v[14], v[15]));
                break;
            // Components of any other type are ignored.
            default: break;
            }
        }
        shader->CommitChanges();
        if (valid) this->DeviceDraw(indexed, mode);
    }
    stream->Unlock();
    this->statsNumDrawCalls++;
    this->statsNumPrimitives += numInstances * prims;
}
