//------------------------------------------------------------------------------
//  xDynamicMesh: the shared streaming mesh and its non-indexed protocol.
//------------------------------------------------------------------------------
#include "gfx2/xdynamicmesh.h"

namespace {

// Letters in name order. Each bit has its own letter: a format that shared
// a letter with another (weights with uv0, say) would share its mesh too
// and write vertices of another width past the end of its buffer.
const struct {
    // When true, bit is tested against the usage flags instead of the vertex components.
    bool usage;
    int bit;
    char letter;
} NameLetters[] = {
    {false, xMesh2::Coord, 'a'},    {false, xMesh2::Normal, 'b'},   {false, xMesh2::Tangent, 'c'},
    {false, xMesh2::Binormal, 'd'}, {false, xMesh2::Color, 'e'},    {false, xMesh2::Uv0, 'f'},
    {false, xMesh2::Uv1, 'g'},      {false, xMesh2::Uv2, 'h'},      {false, xMesh2::Uv3, 'i'},
    {false, xMesh2::Weights, 'k'},  {false, xMesh2::JIndices, 'l'}, {true, 16, 'm'},
    {true, 32, 'n'},                {true, 64, 'j'},
};

} // namespace

xDynamicMesh::xDynamicMesh() : indexedRendering(true), primitiveType(xGfxServer2::TriangleList)
{
}

// The handle is invalidated before the reference is released, so it is cleared by the time the
// mesh lets go.
xDynamicMesh::~xDynamicMesh()
{
    if (xMesh2* mesh = this->refMesh.get_unsafe()) {
        this->refMesh.Invalidate();
        mesh->Release();
    }
}

// Builds the shared mesh name from one letter per set bit, in table order: Coord and Normal with
// usage 64 give "dyn_abj".
xString xDynamicMesh::MeshName(int vertexComponents, int usage)
{
    xString name("dyn_");
    for (const auto& l : NameLetters) {
        if ((l.usage ? usage : vertexComponents) & l.bit) name.AppendRange(&l.letter, 1);
    }
    return name;
}

// Only the first caller of a shared mesh sets its buffers up; the indexed flag is not part of the
// name, so that first caller alone decides whether the mesh gets indices. Each caller still keeps
// its own primitive type and indexed flag.
bool xDynamicMesh::Initialize(xGfxServer2::PrimitiveType primType, int vertexComponents, int usage, bool indexed,
                              bool shared)
{
    this->primitiveType = primType;
    this->indexedRendering = indexed;
    if (!this->refMesh.isvalid()) {
        xString name;
        // Without shared, NewMesh gets a null name instead of the built one.
        if (shared) name = MeshName(vertexComponents, usage);
        xMesh2* mesh = xGfxServer2::Instance()->NewMesh(shared ? name.Get() : nullptr);
        x_assert2(mesh, "mesh");
        this->refMesh = mesh;
    }
    xMesh2* mesh = this->refMesh.Get();
    // Another client of the shared mesh has created it already.
    if (mesh->IsLoaded()) return true;
    mesh->SetUsage(usage | xMesh2::Dynamic);
    // Bits outside AllComponents are masked off before they reach the mesh.
    mesh->SetVertexComponents(vertexComponents & xMesh2::AllComponents);
    mesh->SetNumVertices(NumVertices);
    mesh->SetNumIndices(indexed ? NumIndices : 0);
    mesh->Load();
    return true;
}

bool xDynamicMesh::IsValid() const
{
    const xMesh2* mesh = this->refMesh.get_unsafe();
    // A lost mesh has no buffers until the device is back.
    return mesh && (mesh->GetState() == xResource::Valid || mesh->GetState() == xResource::Empty);
}

void xDynamicMesh::CheckCount(int numVertices) const
{
    // Counts above the buffer's vertex capacity, or below zero, trip this assert.
    x_assert2(numVertices >= 0 && numVertices <= this->refMesh->GetNumVertices(),
              "numVertices >= 0 && numVertices <= maxVertices");
}

// Non-indexed streaming runs Begin, then Swap each time the buffer fills, then End. Begin binds
// the mesh on the server and locks its vertices for writing; maxNumVertices is how many fit.
void xDynamicMesh::Begin(float*& vertexPointer, int& maxNumVertices)
{
    x_assert2(!this->indexedRendering, "!this->indexedRendering");
    xMesh2* mesh = this->refMesh.Get();
    xGfxServer2::Instance()->SetMesh(mesh);
    vertexPointer = mesh->LockVertices();
    maxNumVertices = mesh->GetNumVertices();
}

void xDynamicMesh::Swap(int numVertices, float*& vertexPointer)
{
    x_assert2(!this->indexedRendering, "!this->indexedRendering");
    this->CheckCount(numVertices);
    xMesh2* mesh = this->refMesh.Get();
    xGfxServer2* gfx = xGfxServer2::Instance();
    mesh->UnlockVertices();
    // The range always starts at 0, because each new lock is refilled from the start of the
    // buffer.
    gfx->SetVertexRange(0, numVertices);
    gfx->DrawInPass(this->primitiveType);
    // The same buffer is locked again, so the caller writes the next batch from its start.
    vertexPointer = mesh->LockVertices();
}

void xDynamicMesh::End(int numVertices)
{
    x_assert2(!this->indexedRendering, "!this->indexedRendering");
    this->CheckCount(numVertices);
    xGfxServer2* gfx = xGfxServer2::Instance();
    this->refMesh->UnlockVertices();
    // With no vertices written the draw is skipped, but the mesh is still unbound.
    if (numVertices > 0) {
        gfx->SetVertexRange(0, numVertices);
        gfx->DrawInPass(this->primitiveType);
    }
    gfx->SetMesh(nullptr);
}
