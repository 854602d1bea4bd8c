//------------------------------------------------------------------------------
//  xSkinShadowCaster: a caster whose coordinates are skinned on the CPU
//  from a character skeleton every time it renders.
//------------------------------------------------------------------------------
#include "shadow/xshadowcaster.h"
#include "kernel/xkernelserver.h"
#include "character/xcharskeleton.h"

// Registered under "xskinshadowcaster" as a subclass of xshadowcaster, with no script commands.
X_IMPLEMENT_CLASS_NOCMDS(xSkinShadowCaster, "xshadowcaster");

// GetCoords and ComputeNormals read the vector3 array as a flat run of floats, three per vertex,
// which only works if vector3 has no padding.
static_assert(sizeof(vector3) == 3 * sizeof(float), "skinned vertices are handed out as three floats each");

xSkinShadowCaster::xSkinShadowCaster()
    : faceNormales(nullptr),
      numFaceNormales(0),
      skinnedVertices(nullptr),
      numSkinnedVertices(0),
      charSkeleton(nullptr),
      weightsAndJIndices(nullptr),
      numWeightsAndJIndices(0)
{
}

xSkinShadowCaster::~xSkinShadowCaster()
{
    // Unload only runs if the resource is loaded, so a caster that was never loaded frees nothing
    // here.
    if (this->IsLoaded()) this->Unload();
}

void xSkinShadowCaster::UnloadResource()
{
    // Each array pointer is reset to null with its count set to 0. The lazy allocations in
    // UpdateSkinning and UpdateFaceNormals then run again, and CopyWeightsAndJIndices passes its
    // null check on the next load.
    xShadowCaster::UnloadResource();
    ReleaseMesh(this->refCoordMesh);
    delete[] this->faceNormales;
    this->faceNormales = nullptr;
    this->numFaceNormales = 0;
    delete[] this->skinnedVertices;
    this->skinnedVertices = nullptr;
    this->numSkinnedVertices = 0;
    delete[] this->weightsAndJIndices;
    this->weightsAndJIndices = nullptr;
    this->numWeightsAndJIndices = 0;
}

void xSkinShadowCaster::CopyFromMesh(xMesh2* sourceMesh)
{
    // The base copy runs first, then the positions go into refCoordMesh, then the per-vertex
    // weights; UpdateSkinning later needs both of the latter.
    xShadowCaster::CopyFromMesh(sourceMesh);
    this->CopyCoordsInto(this->refCoordMesh, sourceMesh);
    this->CopyWeightsAndJIndices(sourceMesh);
}

void xSkinShadowCaster::CopyWeightsAndJIndices(xMesh2* sourceMesh)
{
    const int numVertices = sourceMesh->GetNumVertices();
    x_assert2(numVertices > 0 && sourceMesh->HasAllVertexComponents(xMesh2::Weights | xMesh2::JIndices),
              "The mesh used for skinned shadow casting must have weights and JIndices!\n");
    x_assert2(0 == this->weightsAndJIndices, "0 == this->weightsAndJIndices");
    const int mask = sourceMesh->GetVertexComponents();
    // A component sits behind the widths of the components before it.
    const int weightsOffset = xMesh2::GetVertexWidthFromMask(mask & (xMesh2::Weights - 1));
    const int jIndicesOffset = xMesh2::GetVertexWidthFromMask(mask & (xMesh2::JIndices - 1));
    const int stride = sourceMesh->GetVertexWidth();
    this->numWeightsAndJIndices = numVertices;
    // One entry per vertex, released in UnloadResource. The assert above stops a second copy from
    // overwriting an existing array.
    this->weightsAndJIndices = new WeightsAndJIndices[numVertices];
    const float* src = sourceMesh->LockVertices();
    x_assert2(src, "src");
    for (int v = 0; v < numVertices; v++) {
        const float* vtx = src + stride * v;
        WeightsAndJIndices& w = this->weightsAndJIndices[v];
        for (int k = 0; k < 4; k++) {
            w.weights[k] = vtx[weightsOffset + k];
            // Joint indices are stored as floats in the vertex data and are truncated to an
            // integer, so 3.0f becomes joint 3.
            w.jIndices[k] = (ushort)(int)vtx[jIndicesOffset + k];
        }
    }
    sourceMesh->UnlockVertices();
}

const xSkinShadowCaster::WeightsAndJIndices& xSkinShadowCaster::GetWeightsAndJIndices(int i) const
{
    x_assert2(i >= 0 && i < this->numWeightsAndJIndices, "i >= 0 && i < this->numWeightsAndJIndices");
    return this->weightsAndJIndices[i];
}

void xSkinShadowCaster::SetCharSkeleton(const xCharSkeleton* skeleton)
{
    x_assert2(skeleton, "charSkeleton");
    this->charSkeleton = skeleton;
}

// UpdateSkinning must run before UpdateFaceNormals, which asserts that the skinned positions exist
// and computes the normals from them.
void xSkinShadowCaster::RenderShadow(const matrix44& modelMatrix, int groupIndex)
{
    // The skeleton moves between renders: the silhouette never carries over.
    this->dirty = true;
    this->UpdateSkinning();
    this->UpdateFaceNormals();
    xShadowCaster::RenderShadow(modelMatrix, groupIndex);
}

// Each vertex's bind position is transformed by the skin matrix of each of its four joints, and
// the four results are blended by the vertex weights.
void xSkinShadowCaster::UpdateSkinning()
{
    x_assert2(0 != this->charSkeleton, "0 != this->charSkeleton");
    x_assert2(this->refCoordMesh.isvalid(), "this->refCoordMesh.isvalid()");
    xMesh2* sourceMesh = this->refCoordMesh.Get();
    x_assert2(sourceMesh->IsValid(), "this->refCoordMesh->IsValid()");
    x_assert2(sourceMesh->GetNumVertices() > 0, "this->refCoordMesh->GetNumVertices() > 0");
    x_assert2(0 != this->numWeightsAndJIndices, "0 != this->numWeightsAndJIndices");
    x_assert2(sourceMesh->GetNumVertices() == this->numWeightsAndJIndices,
              "this->refCoordMesh->GetNumVertices() == this->numWeightsAndJIndices");
    const float* sourcePtr = sourceMesh->LockVertices();
    x_assert2(sourcePtr, "sourcePtr");
    // The array is allocated on the first call only; later calls assert that the vertex count has
    // not changed.
    if (!this->skinnedVertices) {
        this->numSkinnedVertices = sourceMesh->GetNumVertices();
        this->skinnedVertices = new vector3[this->numSkinnedVertices];
    }
    x_assert2(this->numSkinnedVertices == sourceMesh->GetNumVertices(),
              "this->numSkinnedVertices == sourceMesh->GetNumVertices()");
    for (int v = 0; v < this->numSkinnedVertices; v++) {
        // Reads three floats per vertex, so the coordinate mesh must hold positions only.
        const vector3 p(sourcePtr[3 * v], sourcePtr[3 * v + 1], sourcePtr[3 * v + 2]);
        const WeightsAndJIndices& w = this->weightsAndJIndices[v];
        vector3 q[4];
        for (int k = 0; k < 4; k++) {
            // All four influences are transformed, including those with zero weight.
            q[k] = this->charSkeleton->GetJointAt(w.jIndices[k]).GetSkinMatrix44().TransformPoint(p);
        }
        // Sums between 0.99 and 1.01 are accepted and then normalized. Weights 0.5, 0.3, 0.2, 0
        // (sum 1) stay as they are; a sum of 0.995 divides each weight by 0.995.
        float weightSum = w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3];
        x_assert2(weightSum > 0.99f && weightSum < 1.01f, "weightSum > 0.99f && weightSum < 1.01f");
        vector3 sum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; k++) sum = sum + q[k] * (w.weights[k] / weightSum);
        this->skinnedVertices[v] = sum;
    }
    sourceMesh->UnlockVertices();
}

void xSkinShadowCaster::UpdateFaceNormals()
{
    x_assert2(this->skinnedVertices, "this->skinnedVertices");
    x_assert2(this->numSkinnedVertices > 0, "this->numSkinnedVertices > 0");
    x_assert2(this->faces, "this->faces");
    x_assert2(this->numFaces > 0, "this->numFaces > 0");
    // The array is allocated once, with one normal per face, on the first call.
    if (!this->faceNormales) {
        this->numFaceNormales = this->numFaces;
        this->faceNormales = new vector3[this->numFaceNormales];
    }
    // The skinned positions are passed as flat floats, three per vertex.
    this->ComputeNormals(reinterpret_cast<const float*>(this->skinnedVertices), this->faceNormales);
}

const vector3* xSkinShadowCaster::GetFaceNormals()
{
    // Only valid after UpdateFaceNormals, that is, after the first RenderShadow.
    x_assert2(0 != this->faceNormales, "0 != this->faceNormales");
    return this->faceNormales;
}

const float* xSkinShadowCaster::GetCoords()
{
    // Returns the positions from the most recent UpdateSkinning, not the bind pose.
    x_assert2(0 != this->skinnedVertices, "0 != this->skinnedVertices");
    x_assert2(this->numSkinnedVertices > 0, "this->numSkinnedVertices > 0");
    return reinterpret_cast<const float*>(this->skinnedVertices);
}

int xSkinShadowCaster::GetNumCoords()
{
    // This is a vertex count, not a float count, and it is 0 until the first skinning.
    return this->numSkinnedVertices;
}
