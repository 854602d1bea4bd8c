//------------------------------------------------------------------------------
//  xD3D9Mesh and xD3D9MeshArray: buffers and vertex layouts on OpenGL.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9mesh.h"
#include "gfx2/gl/xd3d9server.h"
#include "kernel/xkernelserver.h"
#include <epoxy/gl.h>

X_IMPLEMENT_CLASS_NOCMDS(xD3D9Mesh, "xmesh2");
X_IMPLEMENT_CLASS_NOCMDS(xD3D9MeshArray, "xmesharray");

namespace {

// Usage, usage index (for texture coordinates) and floats of each
// component bit, in bit order.
const struct {
    int usage;
    // Fixed usage index for the four texture coordinate bits; -1 marks the others, whose index is
    // taken from the running usage counts in xAppendVertexElements.
    int texcoord;
    // Component width in floats; the byte width used for offsets is size * 4, so position takes 12
    // bytes and colour 16.
    int size;
} Components[xMesh2::NumVertexComponents] = {
    {xUsagePosition, -1, 3}, {xUsageNormal, -1, 3},  {xUsageTexcoord, 0, 2},    {xUsageTexcoord, 1, 2},
    {xUsageTexcoord, 2, 2},  {xUsageTexcoord, 3, 2}, {xUsageColor, -1, 4},      {xUsageTangent, -1, 3},
    {xUsageBinormal, -1, 3}, {xUsageBlendWeight, -1, 4}, {xUsageBlendIndices, -1, 4},
};

// True only when a graphics server exists and it reports a device; the unload paths use it so that
// GL deletes are skipped once the context is gone, while the ids are still cleared.
bool HasDevice()
{
    return xGfxServer2::HasInstance() && static_cast<xD3D9Server*>(xGfxServer2::Instance())->HasDevice();
}

// Read from the current context at each call; CheckLayout compares every element location against
// this count.
int MaxAttributes()
{
    GLint n = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &n);
    return n;
}

// Enables the layout's elements of one stream on the bound vertex array.
void SetAttributes(const std::vector<xVertexElement>& layout, int stream, GLuint buffer, int stride)
{
    // The buffer bound to GL_ARRAY_BUFFER when glVertexAttribPointer runs is what the attribute
    // records, so the bind must come first; the last argument is a byte offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (const xVertexElement& e : layout) {
        if (e.stream != stream) continue;
        glEnableVertexAttribArray((GLuint)e.location);
        glVertexAttribPointer((GLuint)e.location, e.size, GL_FLOAT, GL_FALSE, stride, (const void*)(intptr_t)e.offset);
    }
    // Unbinding GL_ARRAY_BUFFER leaves the attribute bindings just recorded in the bound vertex
    // array untouched.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Fatal when a location lies outside what the context offers.
void CheckLayout(const std::vector<xVertexElement>& layout, const char* owner)
{
    int max = MaxAttributes();
    for (const xVertexElement& e : layout) {
        // A location of -1, which xVertexAttributeLocation returns for a usage or index it cannot
        // map, fails here as well, so an unmappable element is fatal and never silently dropped.
        if (e.location < 0 || e.location >= max) {
            x_error("%s: vertex layout does not fit the device (usage %d index %d, %d attributes)\n", owner, e.usage,
                    e.usageIndex, max);
        }
    }
}

} // namespace

// Maps a usage and usage index to a fixed attribute location. Index 0 takes first[usage]; texture
// coordinates 0..3 take 2..5; index 1 and up of the usages with a slot go to 11 + (index - 1) * 5
// + slot, five locations per index. Example: a usage whose slot is 1 at index 2 gives 11 + 5 + 1 =
// 17. Usages with slot -1 have only index 0.
int xVertexAttributeLocation(int usage, int usageIndex)
{
    static const int first[] = {0, 1, 2, 6, 7, 8, 9, 10};
    // Rejects negative usages and indices and anything past xUsageBlendIndices, which keeps
    // first[] and slot[] in range.
    if (usage < 0 || usage > xUsageBlendIndices || usageIndex < 0) return -1;
    // Texture coordinates are handled before first[] because their location depends on the index;
    // index 4 or more has no location.
    if (xUsageTexcoord == usage) return usageIndex < 4 ? 2 + usageIndex : -1;
    if (0 == usageIndex) return first[usage];
    static const int slot[] = {0, 1, -1, 4, 2, 3, -1, -1};
    if (slot[usage] < 0) return -1;
    return 11 + (usageIndex - 1) * 5 + slot[usage];
}

// Appends one element per set bit of compMask, in bit order, with byte offsets packed from 0.
// Example: position, normal and texcoord 0 give offsets 0, 12 and 24. usageCounts is shared
// between calls, so a usage seen again on a later stream gets the next index: position on stream 0
// is index 0, on stream 1 index 1.
void xAppendVertexElements(int compMask, int stream, bool withTexcoords, int usageCounts[8],
                           std::vector<xVertexElement>& layout)
{
    // A bit outside AllComponents is fatal rather than ignored, since its width would be unknown.
    if (compMask & ~xMesh2::AllComponents) x_error("Unknown vertex component in vertex component mask");
    int offset = 0;
    for (int i = 0; i < xMesh2::NumVertexComponents; i++) {
        if (!(compMask & (1 << i))) continue;
        const auto& c = Components[i];
        if (c.texcoord < 0 || withTexcoords) {
            xVertexElement e;
            e.stream = stream;
            e.offset = offset;
            e.usage = c.usage;
            // Post-increment: the first use of a usage takes index 0 and leaves the count at 1 for
            // the next stream.
            e.usageIndex = c.texcoord >= 0 ? c.texcoord : usageCounts[c.usage]++;
            e.size = c.size;
            // May be -1; CheckLayout rejects that later.
            e.location = xVertexAttributeLocation(e.usage, e.usageIndex);
            layout.push_back(e);
        }
        // Skipped texture coordinates still take their bytes in the vertex.
        offset += c.size * 4;
    }
}

//------------------------------------------------------------------------------
xD3D9Mesh::xD3D9Mesh() : vertexBuffer(0), indexBuffer(0), vertexArray(0), loading(false)
{
}

// Releases the GL objects and copies if the owner never unloaded the mesh.
xD3D9Mesh::~xD3D9Mesh()
{
    if (this->IsLoaded()) this->Unload();
}

// Size estimate: 8 bytes per edge, 2 per 16-bit index and 4 per float of each vertex. Example: 0
// edges, 300 indices and 100 vertices of width 8 give 0 + 600 + 3200 = 3800.
int xD3D9Mesh::GetByteSize()
{
    if (!this->IsValid()) return 0;
    return this->numEdges * 8 + this->numIndices * 2 + this->numVertices * this->vertexWidth * 4;
}

// ReadOnly meshes get only a zeroed CPU copy and no GL buffer. Others get GL storage with no data;
// while LoadResource runs (loading set) they also get a copy, so the loader writes into memory and
// UnlockBuffer uploads it whole. Outside loading there is no copy and locks map the buffer.
void xD3D9Mesh::CreateBuffer(uint32_t& buffer, std::vector<uint8_t>& copy, int size, const char* failText)
{
    if (!(this->usage & ReadOnly)) {
        glGenBuffers(1, &buffer);
        // GL_COPY_WRITE_BUFFER is used as the work binding because GL_ELEMENT_ARRAY_BUFFER belongs
        // to whatever vertex array is bound, and binding there would change it.
        glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, size, 0, (this->usage & Dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        int err = glGetError();
        if (err) X_GFXTRACE(err, failText);
        x_assert(buffer);
        if (!this->loading) return;
    }
    // size zero bytes; its non-empty state is what LockBuffer and UnlockBuffer test to choose the
    // copy over the GL buffer.
    copy.assign((size_t)size, 0);
}

void xD3D9Mesh::CreateVertexBuffer()
{
    x_assert2(this->vertexBufferByteSize > 0, "this->vertexBufferByteSize > 0");
    // Each buffer is created once per load; a second call without an unload trips this.
    x_assert(0 == this->vertexBuffer && this->privVertexBuffer.empty());
    this->CreateBuffer(this->vertexBuffer, this->privVertexBuffer, this->vertexBufferByteSize,
                       "CreateVertexBuffer() failed in xD3D9Mesh");
}

void xD3D9Mesh::CreateIndexBuffer()
{
    x_assert2(this->indexBufferByteSize > 0, "this->indexBufferByteSize > 0");
    x_assert(0 == this->indexBuffer && this->privIndexBuffer.empty());
    this->CreateBuffer(this->indexBuffer, this->privIndexBuffer, this->indexBufferByteSize,
                       "CreateIndexBuffer failed in xD3D9Mesh");
}

// A non-empty copy always wins and is returned as is. Otherwise the GL buffer is mapped: Dynamic
// meshes discard the old contents, static ones map for read and write so their contents stay
// readable. The mapping belongs to the buffer object, so unbinding the target afterwards keeps the
// pointer valid until UnlockBuffer.
void* xD3D9Mesh::LockBuffer(uint32_t buffer, std::vector<uint8_t>& copy, int size)
{
    if (!copy.empty()) return copy.data();
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    void* ptr;
    if (this->usage & Dynamic) {
        // Invalidating the whole buffer gives fresh storage: drawing from
        // the old contents goes on undisturbed. Allocating it anew as well
        // (glBufferData) would make some drivers clear and copy the whole
        // buffer at every lock, which the large shared streaming meshes
        // cannot afford.
        ptr = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    } else {
        // Read access lets a caller patch a static mesh in place without rewriting it all.
        ptr = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, size, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    x_assert2(ptr, "ptr");
    return ptr;
}

// With no GL buffer (ReadOnly) the copy is the data and there is nothing to do. A copy is uploaded
// whole; otherwise the mapping is closed, and a false return from glUnmapBuffer means the store
// was lost while mapped.
void xD3D9Mesh::UnlockBuffer(uint32_t buffer, std::vector<uint8_t>& copy, int size)
{
    if (!buffer) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    if (!copy.empty()) {
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, size, copy.data());
    } else if (!glUnmapBuffer(GL_COPY_WRITE_BUFFER)) {
        X_GFXTRACE(glGetError(), "Unlock() on buffer failed in xD3D9Mesh");
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

float* xD3D9Mesh::LockVertices()
{
    // Something must exist to lock: a GL buffer or a CPU copy.
    x_assert2(this->vertexBuffer || !this->privVertexBuffer.empty(), "this->vertexBuffer || this->privVertexBuffer");
    return (float*)this->LockBuffer(this->vertexBuffer, this->privVertexBuffer, this->vertexBufferByteSize);
}

void xD3D9Mesh::UnlockVertices()
{
    this->UnlockBuffer(this->vertexBuffer, this->privVertexBuffer, this->vertexBufferByteSize);
}

ushort* xD3D9Mesh::LockIndices()
{
    x_assert2(this->indexBuffer || !this->privIndexBuffer.empty(), "this->indexBuffer || this->privIndexBuffer");
    return (ushort*)this->LockBuffer(this->indexBuffer, this->privIndexBuffer, this->indexBufferByteSize);
}

void xD3D9Mesh::UnlockIndices()
{
    this->UnlockBuffer(this->indexBuffer, this->privIndexBuffer, this->indexBufferByteSize);
}

// loading is set only around the base load so that CreateBuffer keeps CPU copies for it. Data in
// those copies reaches the GL buffers only at unlock, so the base loader must unlock before the
// copies of a device mesh are dropped below; later locks then map the GL buffers.
bool xD3D9Mesh::LoadResource()
{
    x_assert2(!this->IsLoaded(), "!this->IsLoaded()");
    x_assert(0 == this->vertexBuffer && 0 == this->indexBuffer);
    x_assert(HasDevice());
    this->loading = true;
    bool ok = xMesh2::LoadResource();
    this->loading = false;
    // The copies of a device mesh were only for loading.
    if (!(this->usage & ReadOnly)) {
        // Swapping with an empty vector frees the storage, which clear() would keep; an empty copy
        // also sends later locks to the GL buffer.
        std::vector<uint8_t>().swap(this->privVertexBuffer);
        std::vector<uint8_t>().swap(this->privIndexBuffer);
    }
    // Built only on success, since it needs the buffers the load created.
    if (ok) this->CreateVertexDeclaration();
    return ok;
}

// Builds the stream-0 element list with texture coordinates included and checks it against the
// context. A vertex array is made only when a GL buffer exists; it records the attribute pointers
// and the index buffer, which is what SetMesh binds. The binding in effect before is read first
// and restored at the end.
void xD3D9Mesh::CreateVertexDeclaration()
{
    x_assert2(0 == this->vertexArray, "0 == this->vertexDeclaration");
    this->elements.clear();
    // An empty mask leaves no elements and no vertex array.
    if (0 == this->vertexComponentMask) return;
    int counts[8] = {0};
    xAppendVertexElements(this->vertexComponentMask, 0, true, counts, this->elements);
    CheckLayout(this->elements, "xD3D9Mesh");
    // A mesh in memory only has nothing for the device to read.
    if (!this->vertexBuffer) return;
    // A mesh may load in the middle of a frame: the mesh the server has
    // bound must stay bound.
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    glGenVertexArrays(1, &this->vertexArray);
    glBindVertexArray(this->vertexArray);
    SetAttributes(this->elements, 0, this->vertexBuffer, this->vertexWidth * 4);
    // The element buffer binding is stored in the vertex array, so it must be made while this
    // array is bound.
    if (this->indexBuffer) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, this->indexBuffer);
    glBindVertexArray((GLuint)bound);
    int err = glGetError();
    if (err) X_GFXTRACE(err, "CreateVertexDeclaration() failed in xD3D9Mesh");
    x_assert(this->vertexArray);
}

// The base unload runs first; GL deletes happen only with a device, yet the ids are zeroed in
// every case so no stale id survives a closed context.
void xD3D9Mesh::UnloadResource()
{
    x_assert2(this->IsLoaded(), "this->IsLoaded()");
    xMesh2::UnloadResource();
    if (HasDevice()) {
        if (this->vertexArray) glDeleteVertexArrays(1, &this->vertexArray);
        if (this->vertexBuffer) glDeleteBuffers(1, &this->vertexBuffer);
        if (this->indexBuffer) glDeleteBuffers(1, &this->indexBuffer);
    }
    this->vertexArray = this->vertexBuffer = this->indexBuffer = 0;
    this->elements.clear();
    std::vector<uint8_t>().swap(this->privVertexBuffer);
    std::vector<uint8_t>().swap(this->privIndexBuffer);
    this->SetState(Unloaded);
}

// Only Dynamic meshes release their objects and become Lost; static meshes keep theirs across a
// device loss.
void xD3D9Mesh::OnLost()
{
    if (this->usage & Dynamic) {
        if (this->IsLoaded()) this->UnloadResource();
        this->SetState(Lost);
    }
}

// The state goes to Unloaded first so the !IsLoaded assert in LoadResource holds; the mesh then
// ends in state Empty.
void xD3D9Mesh::OnRestored()
{
    if (this->usage & Dynamic) {
        this->SetState(Unloaded);
        this->LoadResource();
        this->SetState(Empty);
    }
}

//------------------------------------------------------------------------------
xD3D9MeshArray::xD3D9MeshArray() : vertexArray(0)
{
}

// Same as the mesh: releases the vertex array if the owner never unloaded.
xD3D9MeshArray::~xD3D9MeshArray()
{
    if (this->IsLoaded()) this->Unload();
}

// The elements are cleared before the base load, so a failed load leaves neither a vertex array
// nor a layout; the layout is rebuilt only when the base load succeeds.
bool xD3D9MeshArray::LoadResource()
{
    // A stream renamed after loading leaves the old layout behind: the
    // streams may change, so it is built again.
    if (this->vertexArray && HasDevice()) glDeleteVertexArrays(1, &this->vertexArray);
    this->vertexArray = 0;
    this->elements.clear();
    if (!xMeshArray::LoadResource()) return false;
    this->CreateVertexDeclaration();
    return true;
}

// Gathers elements from every stream that holds a mesh, each tagged with its stream index; only
// stream 0 contributes texture coordinates, and the shared counts give a repeated usage rising
// indices. Locations are then remapped for the further streams, checked, and recorded in one
// vertex array with the index buffer of stream 0.
void xD3D9MeshArray::CreateVertexDeclaration()
{
    x_assert2(0 == this->vertexArray, "0 == this->vertexDeclaration");
    x_assert2(HasDevice(), "gfxServer && gfxServer->d3d9Device");
    this->elements.clear();
    int counts[8] = {0};
    for (int i = 0; i < MaxStreams; i++) {
        xMesh2* mesh = this->GetMeshAt(i);
        if (mesh) xAppendVertexElements(mesh->GetVertexComponents(), i, 0 == i, counts, this->elements);
    }
    // The further streams (blend shape targets) take the lowest locations
    // that the first stream leaves free, in stream and component order:
    // seven streams of coord, normal and uv0 fit in 15 attributes, where
    // the per-index locations would need 38.
    std::vector<bool> taken;
    // Marks the locations stream 0 uses; its elements keep the fixed locations from
    // xVertexAttributeLocation.
    for (const xVertexElement& e : this->elements) {
        if (0 != e.stream) continue;
        if (e.location >= (int)taken.size()) taken.resize(e.location + 1, false);
        taken[e.location] = true;
    }
    // Each further-stream element takes the lowest location not taken by stream 0 and not handed
    // out before. Example: stream 0 with position, normal and texcoord 0 holds 0, 1 and 2; stream
    // 1 position and normal get 3 and 4, stream 2 gets 5 and 6.
    int next = 0;
    for (xVertexElement& e : this->elements) {
        if (0 == e.stream) continue;
        while (next < (int)taken.size() && taken[next]) next++;
        e.location = next++;
    }
    // Checked after the remap, so only the final locations must fit the context.
    CheckLayout(this->elements, "xD3D9MeshArray");
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    glGenVertexArrays(1, &this->vertexArray);
    glBindVertexArray(this->vertexArray);
    for (int i = 0; i < MaxStreams; i++) {
        xD3D9Mesh* mesh = static_cast<xD3D9Mesh*>(this->GetMeshAt(i));
        // A stream whose mesh has no GL buffer gets no attributes enabled, though its elements
        // stay in the list.
        if (mesh && mesh->GetVertexBuffer()) {
            SetAttributes(this->elements, i, mesh->GetVertexBuffer(), mesh->GetVertexWidth() * 4);
        }
    }
    xD3D9Mesh* first = static_cast<xD3D9Mesh*>(this->GetMeshAt(0));
    // Indices come from stream 0 only; SetMeshArray requires it to have an index buffer.
    if (first && first->GetIndexBuffer()) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, first->GetIndexBuffer());
    glBindVertexArray((GLuint)bound);
    int err = glGetError();
    if (err) X_GFXTRACE(err, "CreateVertexDeclaration() failed in xD3D9MeshArray");
    x_assert2(this->vertexArray, "this->vertexDeclaration");
}

// The vertex array is deleted before the base unload releases the meshes whose buffers it refers
// to.
void xD3D9MeshArray::UnloadResource()
{
    if (this->vertexArray && HasDevice()) glDeleteVertexArrays(1, &this->vertexArray);
    this->vertexArray = 0;
    this->elements.clear();
    xMeshArray::UnloadResource();
}
