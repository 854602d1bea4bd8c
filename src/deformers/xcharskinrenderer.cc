//------------------------------------------------------------------------------
//  xCharSkinRenderer: the palette path (skin matrices to the vertex
//  shader) and the CPU path (a deformed copy of the mesh).
//------------------------------------------------------------------------------
#include "deformers/xskinshapenode.h"
#include "character/xcharskeleton.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xshader2.h"
#include <cstring>

namespace {

// Shared by every renderer and filled anew before each draw.
matrix44 PaletteMatrices[xCharSkinRenderer::MaxJointPaletteSize];
// The same as the shader takes them: per matrix its first three columns,
// so that a vertex shader skins with three dot products and the whole
// palette fits the uniform space every GL 3.3 context offers.
vector4 PaletteColumns[3 * xCharSkinRenderer::MaxJointPaletteSize];

void ReleaseMeshRef(xRef<xMesh2>& ref)
{
    // The reference is dropped before the release, so it never holds a mesh that has already been
    // released. A null reference does nothing.
    if (xMesh2* mesh = ref.get_unsafe()) {
        ref.Invalidate();
        mesh->Release();
    }
}

}  // namespace

xCharSkinRenderer::xCharSkinRenderer()
    : initialized(false), cpuSkinning(false), inBegin(false), charSkeleton(nullptr)
{
}

xCharSkinRenderer::~xCharSkinRenderer()
{
    // The destination mesh was made by this renderer and is released. The source mesh is only
    // forgotten.
    ReleaseMeshRef(this->refDstMesh);
    this->refSrcMesh.Invalidate();
}

// The array is shared by all renderers, so it holds the matrices of the most recent palette draw
// by any of them.
const matrix44* xCharSkinRenderer::GetPaletteMatrices()
{
    return PaletteMatrices;
}

bool xCharSkinRenderer::Initialize(bool cpu, xMesh2* srcMesh)
{
    x_assert2(!this->initialized, "!this->initialized");
    x_assert2(srcMesh, "srcMesh");
    // Both skinning paths need per-vertex weights and joint indices. Initialize may run only once.
    // On the CPU path it builds the destination mesh immediately.
    x_assert2(srcMesh->HasAllVertexComponents(xMesh2::Weights | xMesh2::JIndices),
              "srcMesh->HasAllVertexComponents(xMesh2::Weights | xMesh2::JIndices)");
    this->cpuSkinning = cpu;
    this->refSrcMesh = srcMesh;
    this->initialized = true;
    this->charSkeleton = nullptr;
    ReleaseMeshRef(this->refDstMesh);
    this->InitCpuSkinning();
    return true;
}

void xCharSkinRenderer::InitCpuSkinning()
{
    if (!this->cpuSkinning) return;
    xMesh2* srcMesh = this->refSrcMesh.get_unsafe();
    x_assert(srcMesh);
    // The deformer reads the source vertices, so the source mesh must have ReadOnly usage.
    x_assert2(srcMesh->GetUsage() & xMesh2::ReadOnly, "srcMesh->GetUsage() & xMesh2::ReadOnly");
    ReleaseMeshRef(this->refDstMesh);
    xString name = srcMesh->GetName();
    // NewMesh may return an existing mesh under this name. If that mesh is already loaded, the
    // setup below is skipped and the mesh is used as it is.
    name += "_csr";
    xMesh2* dstMesh = xGfxServer2::Instance()->NewMesh(name.Get());
    x_assert(dstMesh);
    if (dstMesh->IsUnloaded()) {
        dstMesh->SetUsage(xMesh2::Dynamic);
        dstMesh->SetVertexComponents(srcMesh->GetVertexComponents() & 0x1FF);
        dstMesh->SetNumVertices(srcMesh->GetNumVertices());
        dstMesh->SetNumIndices(srcMesh->GetNumIndices());
        dstMesh->SetNumEdges(srcMesh->GetNumEdges());
        dstMesh->SetNumGroups(srcMesh->GetNumGroups());
        for (int g = 0; g < srcMesh->GetNumGroups(); g++) dstMesh->GetGroup(g) = srcMesh->GetGroup(g);
        // Loading after the sizes are set creates the buffers. Indices and edges are copied once
        // because deformation changes only the vertices.
        dstMesh->Load();
        if (srcMesh->GetNumIndices() > 0) {
            ushort* src = srcMesh->LockIndices();
            ushort* dst = dstMesh->LockIndices();
            memcpy(dst, src, sizeof(ushort) * srcMesh->GetNumIndices());
            dstMesh->UnlockIndices();
            srcMesh->UnlockIndices();
        }
        if (srcMesh->GetNumEdges() > 0) {
            xMeshEdge* src = srcMesh->LockEdges();
            xMeshEdge* dst = dstMesh->LockEdges();
            memcpy(dst, src, sizeof(xMeshEdge) * srcMesh->GetNumEdges());
            dstMesh->UnlockEdges();
            srcMesh->UnlockEdges();
        }
        dstMesh->SetFilled();
    }
    this->refDstMesh = dstMesh;
}

void xCharSkinRenderer::Begin(const xCharSkeleton* skel)
{
    // Calls must go Begin, then any number of Render, then End, with no nesting.
    x_assert2(!this->inBegin, "!this->inBegin");
    x_assert2(skel, "skel");
    x_assert(this->initialized);
    this->charSkeleton = skel;
    this->inBegin = true;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (this->cpuSkinning) {
        xMesh2* dst = this->refDstMesh.get_unsafe();
        // A missing or no-longer-valid destination mesh is rebuilt before it is bound.
        if (!dst || !dst->IsValid()) this->InitCpuSkinning();
        gfx->SetMesh(this->refDstMesh.get_unsafe());
    } else {
        gfx->SetMesh(this->refSrcMesh.get_unsafe());
    }
}

void xCharSkinRenderer::Render(int meshGroupIndex, const xCharJointPalette& jointPalette)
{
    x_assert2(this->inBegin, "this->inBegin");
    if (this->cpuSkinning) this->RenderCpuSkinning(meshGroupIndex, jointPalette);
    else this->RenderPaletteSkinning(meshGroupIndex, jointPalette);
}

void xCharSkinRenderer::End()
{
    x_assert2(this->inBegin, "this->inBegin");
    this->inBegin = false;
}

void xCharSkinRenderer::DrawGroup(xMesh2* rangeMesh, int meshGroupIndex)
{
    // The group's vertex and index ranges are drawn as triangles from whichever mesh Begin bound.
    // rangeMesh only supplies the ranges.
    x_assert(meshGroupIndex >= 0 && meshGroupIndex < rangeMesh->GetNumGroups());
    const xMeshGroup& group = rangeMesh->GetGroup(meshGroupIndex);
    xGfxServer2* gfx = xGfxServer2::Instance();
    gfx->SetVertexRange(group.firstVertex, group.numVertices);
    gfx->SetIndexRange(group.firstIndex, group.numIndices);
    gfx->DrawIndexedInPass(xGfxServer2::TriangleList);
}

void xCharSkinRenderer::RenderPaletteSkinning(int meshGroupIndex, const xCharJointPalette& jointPalette)
{
    const int paletteSize = jointPalette.Size();
    x_assert2(paletteSize <= MaxJointPaletteSize, "paletteSize <= maxJointPaletteSize");
    for (int k = 0; k < paletteSize; k++) {
        // Palette entry k holds a joint index, and slot k receives that joint's skin matrix.
        const matrix44& m = this->charSkeleton->GetJointAt(jointPalette[k]).GetSkinMatrix44();
        PaletteMatrices[k] = m;
        // Column c is packed from rows 0 to 3, so the translation travels in w. For example, a
        // palette of 20 joints fills 60 vectors.
        for (int c = 0; c < 3; c++) PaletteColumns[3 * k + c] = vector4(m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]);
    }
    xShader2* shd = xGfxServer2::Instance()->GetShader();
    x_assert2(shd, "shd");
    // The columns are uploaded only when the shader uses the parameter, but PaletteMatrices is
    // filled either way.
    if (shd->IsParameterUsed(xShaderState::JointPalette)) {
        shd->SetVector4Array(xShaderState::JointPalette, PaletteColumns, 3 * paletteSize);
    }
    this->DrawGroup(this->refSrcMesh.get_unsafe(), meshGroupIndex);
}

void xCharSkinRenderer::RenderCpuSkinning(int meshGroupIndex, const xCharJointPalette& jointPalette)
{
    xMesh2* srcMesh = this->refSrcMesh.get_unsafe();
    x_assert(meshGroupIndex >= 0 && meshGroupIndex < srcMesh->GetNumGroups());
    const xMeshGroup& group = srcMesh->GetGroup(meshGroupIndex);
    // Only this group's vertex range is deformed into the destination mesh, and this happens on
    // every Render.
    xSkinMeshDeformer deformer;
    deformer.SetInputMesh(srcMesh);
    deformer.SetOutputMesh(this->refDstMesh.get_unsafe());
    deformer.SetStartVertex(group.firstVertex);
    deformer.SetNumVertices(group.numVertices);
    deformer.SetSkeleton(this->charSkeleton);
    deformer.SetJointPalette(&jointPalette);
    deformer.Compute();
    // The groups were copied unchanged, so the source mesh's ranges select the same vertices in
    // the bound destination mesh.
    this->DrawGroup(srcMesh, meshGroupIndex);
}
