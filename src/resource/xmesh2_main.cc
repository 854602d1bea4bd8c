//------------------------------------------------------------------------------
//  xMesh2: loading from files, loader objects or counts; bounding boxes.
//------------------------------------------------------------------------------
#include "resource/xmesh2.h"
#include "resource/xmeshloader.h"
#include "resource/xresourceloader.h"
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"

X_IMPLEMENT_CLASS_NOCMDS(xMesh2, "xresource");

// Float count of each vertex component, indexed by bit position: bit 0 (coord) is 3 floats, bit 2
// (uv0) is 2, bit 6 (color) is 4. Both tables must keep NumVertexComponents entries in the same
// order.
static const int ComponentWidths[xMesh2::NumVertexComponents] = { 3, 3, 2, 2, 2, 2, 4, 3, 3, 4, 4 };
static const char* const ComponentNames[xMesh2::NumVertexComponents] = {
    "coord", "normal", "uv0", "uv1", "uv2", "uv3", "color", "tangent", "binormal", "weights", "jindices",
};

xMesh2::xMesh2()
    : usage(WriteOnce),
      vertexComponentMask(0),
      vertexWidth(0),
      numVertices(0),
      numEdges(0),
      numIndices(0),
      numGroups(0),
      groups(0),
      vertexBufferByteSize(0),
      indexBufferByteSize(0),
      edgeBufferByteSize(0),
      privEdgeBuffer(0)
{
}

xMesh2::~xMesh2()
{
    // Unload lets the device forget the mesh and nulls the group and edge pointers; the two
    // deletes after it then free only what a mesh never loaded still holds, such as groups set by
    // SetNumGroups before Load.
    if (this->IsLoaded()) this->Unload();
    delete[] this->groups;
    delete[] this->privEdgeBuffer;
}

// Sums the widths of the set bits; bits at or above NumVertexComponents are ignored. Example:
// coord|normal|uv0 sets bits 0, 1 and 2, giving 3 + 3 + 2 = 8 floats per vertex.
int xMesh2::GetVertexWidthFromMask(int compMask)
{
    x_assert(0 != compMask);
    int width = 0;
    for (int i = 0; i < NumVertexComponents; i++) {
        if (compMask & (1 << i)) width += ComponentWidths[i];
    }
    return width;
}

// Maps a single-bit mask to its name, for example 1 << 6 gives "color"; zero or a mask with
// several bits set returns null.
const char* xMesh2::ComponentName(int bit)
{
    for (int i = 0; i < NumVertexComponents; i++) {
        if (bit == (1 << i)) return ComponentNames[i];
    }
    return 0;
}

// The width is always derived from the mask here, and the assert in GetVertexWidthFromMask rejects
// an empty mask.
void xMesh2::SetVertexComponents(int mask)
{
    this->vertexComponentMask = mask;
    this->vertexWidth = GetVertexWidthFromMask(mask);
}

// Allowed once per load: groups must still be null, which only UnloadResource (or a fresh object)
// restores.
void xMesh2::SetNumGroups(int num)
{
    x_assert(num > 0);
    x_assert(0 == this->groups);
    this->numGroups = num;
    this->groups = new xMeshGroup[num];
}

xMeshGroup& xMesh2::GetGroup(int i) const
{
    x_assert((i >= 0) && (i < this->numGroups));
    return this->groups[i];
}

int xMesh2::GetByteSize()
{
    return this->IsValid() ? this->numEdges * 8 : 0;
}

// The base class keeps no vertex or index memory: its locks return null and its unlocks do
// nothing.
float* xMesh2::LockVertices() { return 0; }
void xMesh2::UnlockVertices() {}
ushort* xMesh2::LockIndices() { return 0; }
void xMesh2::UnlockIndices() {}

// Edges are the one stream the base class stores itself, in privEdgeBuffer; locking before
// CreateEdgeBuffer has run asserts.
xMeshEdge* xMesh2::LockEdges()
{
    x_assert(this->privEdgeBuffer);
    return this->privEdgeBuffer;
}

void xMesh2::UnlockEdges() {}

// The base class has no vertex or index storage, so asking it to create either buffer is reported
// as an error.
void xMesh2::CreateVertexBuffer()
{
    x_error("xMesh2: pure virtual function CreateVertexBuffer() called!\n");
}

void xMesh2::CreateIndexBuffer()
{
    x_error("xMesh2: pure virtual function CreateIndexBuffer() called!\n");
}

// The element count comes from edgeBufferByteSize divided by sizeof(xMeshEdge), so the byte size
// must be set first; a second create without an unload in between asserts.
void xMesh2::CreateEdgeBuffer()
{
    x_assert(0 == this->privEdgeBuffer);
    x_assert(this->edgeBufferByteSize > 0);
    this->privEdgeBuffer = new xMeshEdge[this->edgeBufferByteSize / sizeof(xMeshEdge)];
    x_assert(this->privEdgeBuffer);
}

// Three paths: a file name with a resolvable resource loader hands the whole load to that loader;
// any other file name picks a loader by extension; no file name builds buffers from counts set
// beforehand and ends in state Empty rather than Valid.
bool xMesh2::LoadResource()
{
    x_assert2(Unloaded == this->GetState(), "Unloaded == this->GetState()");
    xPathString filename = this->GetFilename();
    if (!filename.IsEmpty()) {
        if (this->GetResourceLoader()) {
            // If the loader reference no longer resolves, loading falls through to the choice by
            // extension.
            xResourceLoader* loader = this->refResourceLoader.TryResolve();
            if (loader) {
                x_assert(loader->IsA("xresourceloader"));
                if (!loader->Load(filename.Get(), this)) return false;
                this->SetState(Valid);
                return true;
            }
        }
        xMeshLoader* meshLoader;
        if (filename.CheckExtension("xvx2")) {
            meshLoader = new xXvx2Loader;
        } else if (filename.CheckExtension("x3d2")) {
            meshLoader = new xX3d2Loader;
        } else {
            x_error("xMesh2::LoadResource: filetype not supported!\n");
        }
        xResourceDevice* device = xResourceServer::GetDevice();
        // When the device emulates vertex shaders and the mesh does not ask for them, the loader
        // keeps only EmulatedShaderComponents, so the stored vertex shrinks to those.
        if (!(this->usage & NeedsVertexShader) && device && device->AreVertexShadersEmulated()) {
            meshLoader->SetValidVertexComponents(EmulatedShaderComponents);
        }
        bool ok = this->LoadFile(meshLoader);
        // The loader is deleted on both outcomes; on failure the state stays Unloaded, so a later
        // Load tries again.
        delete meshLoader;
        if (!ok) return false;
        this->SetState(Valid);
        return true;
    }

    // A mesh filled by code.
    if (this->numVertices > 0) {
        // Byte sizes follow from the counts: 4 bytes per float, 2 per 16-bit index, 8 per edge.
        // Example: 100 vertices of width 8 give 3200 bytes. A zero count skips its buffer
        // entirely.
        this->vertexBufferByteSize = this->numVertices * this->vertexWidth * 4;
        x_assert2(this->vertexBufferByteSize > 0, "s > 0");
        this->CreateVertexBuffer();
    }
    if (this->numIndices > 0) {
        this->indexBufferByteSize = this->numIndices * 2;
        x_assert2(this->indexBufferByteSize > 0, "s > 0");
        this->CreateIndexBuffer();
    }
    if (this->numEdges > 0) {
        this->edgeBufferByteSize = this->numEdges * 8;
        x_assert2(this->edgeBufferByteSize > 0, "s > 0");
        this->CreateEdgeBuffer();
    }
    this->SetState(Empty);
    return true;
}

// The order is fixed: Open checks the header, then groups and counts are copied, buffers created,
// and vertices, indices and edges read in turn, each read running only if the one before
// succeeded.
bool xMesh2::LoadFile(xMeshLoader* meshLoader)
{
    x_assert(meshLoader);
    x_assert2(Unloaded == this->GetState(), "Unloaded == this->GetState()");
    xString filename = this->GetFilename();
    meshLoader->SetFilename(filename.Get());
    // 16-bit indices match the ushort index buffer and the two bytes per index used for its size.
    meshLoader->SetIndexType(xMeshLoader::Index16);
    if (!meshLoader->Open(xKernelServer::Instance()->GetFileServer())) {
        x_error("xMesh2: could not open file '%s'!\n", filename.Get());
    }

    this->SetNumGroups(meshLoader->GetNumGroups());
    this->numVertices = meshLoader->GetNumVertices();
    x_assert2(this->numVertices >= 0, "num >= 0");
    // Masked to AllComponents; the assert below then checks that the width this mask gives equals
    // the loader's width, which the loader computed from the same filtered components.
    this->SetVertexComponents(meshLoader->GetVertexComponents() & AllComponents);
    this->numIndices = meshLoader->GetNumIndices();
    this->numEdges = meshLoader->GetNumEdges();
    for (int i = 0; i < this->numGroups; i++) {
        // Groups are copied whole, with index ranges already multiplied by three in AddGroup.
        this->groups[i] = meshLoader->GetGroupAt(i);
    }
    x_assert(this->GetVertexWidth() == meshLoader->GetVertexWidth());

    this->vertexBufferByteSize = meshLoader->GetVertexWidth() * this->numVertices * 4;
    this->indexBufferByteSize = this->numIndices * 2;
    x_assert(this->vertexBufferByteSize > 0);
    x_assert(this->indexBufferByteSize > 0);
    this->CreateVertexBuffer();
    this->CreateIndexBuffer();

    float* vertices = this->LockVertices();
    bool ok = meshLoader->ReadVertices(vertices, this->vertexBufferByteSize);
    this->UnlockVertices();
    if (ok) {
        ushort* indices = this->LockIndices();
        ok = meshLoader->ReadIndices(indices, this->indexBufferByteSize);
        this->UnlockIndices();
    }
    // The edge buffer exists only for files with edges; with numEdges zero, privEdgeBuffer stays
    // null.
    if (ok && this->numEdges > 0) {
        this->edgeBufferByteSize = this->numEdges * 8;
        this->CreateEdgeBuffer();
        xMeshEdge* edges = this->LockEdges();
        ok = meshLoader->ReadEdges(edges, this->edgeBufferByteSize);
        this->UnlockEdges();
    }
    // The file is closed before any error report, so it is released on both outcomes.
    meshLoader->Close();
    if (!ok) {
        // The loader has logged what is wrong with the file.
        x_error("xMesh2: could not read file '%s'!\n", filename.Get());
    }
    // Runs on the freshly read data, so each group's box covers exactly the vertices its indices
    // reach.
    this->UpdateGroupBoundingBoxes();
    return true;
}

// For each group, empties the box and extends it with the first three floats of every vertex its
// index range reaches; a group with zero indices keeps the reset box. Example: with width 8, index
// 5 reads floats 40 to 42.
void xMesh2::UpdateGroupBoundingBoxes()
{
    float* vertices = this->LockVertices();
    ushort* indices = this->LockIndices();
    x_assert(vertices && indices);
    for (int g = 0; g < this->numGroups; g++) {
        xMeshGroup& group = this->groups[g];
        x_assert((group.firstIndex >= 0) && (group.numIndices >= 0) && (group.firstIndex + group.numIndices <= this->numIndices));
        group.boundingBox.ResetForExtend();
        for (int i = group.firstIndex; i < group.firstIndex + group.numIndices; i++) {
            x_assert(indices[i] < this->numVertices);
            const float* v = vertices + indices[i] * this->vertexWidth;
            group.boundingBox.Extend(v[0], v[1], v[2]);
        }
    }
    this->UnlockIndices();
    this->UnlockVertices();
}

void xMesh2::UnloadResource()
{
    x_assert2(Unloaded != this->GetState(), "Unloaded != this->GetState()");
    // The device drops whatever it holds for this mesh before the memory goes.
    if (xResourceDevice* device = xResourceServer::GetDevice()) device->ForgetMesh(this);
    // The group records go with the data; the counts and the components
    // stay for an empty mesh that is created again.
    delete[] this->groups;
    this->groups = 0;
    this->numGroups = 0;
    this->vertexBufferByteSize = 0;
    this->indexBufferByteSize = 0;
    this->edgeBufferByteSize = 0;
    delete[] this->privEdgeBuffer;
    this->privEdgeBuffer = 0;
    this->SetState(Unloaded);
}
