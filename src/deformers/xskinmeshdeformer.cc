//------------------------------------------------------------------------------
//  xSkinMeshDeformer: CPU skinning of a vertex range.
//------------------------------------------------------------------------------
#include "deformers/xskinmeshdeformer.h"
#include "character/xcharskeleton.h"

xMeshDeformer::~xMeshDeformer() {}

xSkinMeshDeformer::~xSkinMeshDeformer() {}

namespace {

// p * M with w = 1.
vector3 TransformPoint(const float* p, const matrix44& m)
{
    // Treats p as a row vector, so row 3 of m adds the translation; for example p = (1, 0, 0)
    // gives row 0 plus row 3.
    return vector3(p[0] * m.m[0][0] + p[1] * m.m[1][0] + p[2] * m.m[2][0] + m.m[3][0],
                   p[0] * m.m[0][1] + p[1] * m.m[1][1] + p[2] * m.m[2][1] + m.m[3][1],
                   p[0] * m.m[0][2] + p[1] * m.m[1][2] + p[2] * m.m[2][2] + m.m[3][2]);
}

// The same row-vector product without a translation row, so directions are turned and scaled but
// never moved, and the result is not renormalized.
vector3 TransformVector(const float* v, const matrix33& m)
{
    return vector3(v[0] * m.m[0][0] + v[1] * m.m[1][0] + v[2] * m.m[2][0],
                   v[0] * m.m[0][1] + v[1] * m.m[1][1] + v[2] * m.m[2][1],
                   v[0] * m.m[0][2] + v[1] * m.m[1][2] + v[2] * m.m[2][2]);
}

}  // namespace

// Blends each vertex in [startVertex, startVertex + numVertices) by up to four joint skin matrices
// and writes it to the same vertex of the output mesh, whose layout lacks only the weight and
// index components.
void xSkinMeshDeformer::Compute()
{
    x_assert2(this->refInputMesh.isvalid(), "this->refInputMesh.isvalid()");
    x_assert2(this->refOutputMesh.isvalid(), "this->refOutputMesh.isvalid()");
    x_assert2(this->skeleton, "this->skeleton");
    x_assert2(this->jointPalette, "this->jointPalette");
    xMesh2* srcMesh = this->refInputMesh.get_unsafe();
    xMesh2* dstMesh = this->refOutputMesh.get_unsafe();
    x_assert2(srcMesh->HasAllVertexComponents(xMesh2::Weights | xMesh2::JIndices),
              "srcMesh->HasAllVertexComponents(xMesh2::Weights | xMesh2::JIndices)");
    const int srcComps = srcMesh->GetVertexComponents();
    x_assert2(dstMesh->HasAllVertexComponents(srcComps & ~(xMesh2::Weights | xMesh2::JIndices)),
              "dstMesh->HasAllVertexComponents(srcMesh->GetVertexComponents() & ~(xMesh2::Weights|xMesh2::JIndices))");
    // Both meshes hold all vertices; the range is one group of them.
    x_assert2(dstMesh->GetNumVertices() == srcMesh->GetNumVertices(),
              "dstMesh->GetNumVertices() == srcMesh->GetNumVertices()");
    x_assert2(this->startVertex >= 0 && this->startVertex + this->numVertices <= srcMesh->GetNumVertices(),
              "this->startVertex + this->numVertices <= srcMesh->GetNumVertices()");
    const int srcWidth = srcMesh->GetVertexWidth();
    const int dstWidth = dstMesh->GetVertexWidth();
    // Widths count floats: the four weights and four joint indices are the 8 floats the output
    // mesh has no room for.
    x_assert2(srcWidth == dstWidth + 8, "srcMesh->GetVertexWidth() == (dstMesh->GetVertexWidth() + 8)");
    x_assert(srcComps & xMesh2::Coord);

    // Weights sit after every component whose bit is lower, so their offset is the width of
    // exactly those components; the four indices follow the four weights.
    const int weightsOffset = xMesh2::GetVertexWidthFromMask(srcComps & (xMesh2::Weights - 1));
    const int jIndicesOffset = weightsOffset + 4;
    const int paletteSize = this->jointPalette->Size();
    const int numJoints = this->skeleton->GetNumJoints();

    float* srcBase = srcMesh->LockVertices();
    float* dstBase = dstMesh->LockVertices();
    // Both meshes hold the same vertex count, so one start index addresses the same vertices in
    // each layout.
    float* src = srcBase + this->startVertex * srcWidth;
    float* dst = dstBase + this->startVertex * dstWidth;
    for (int v = 0; v < this->numVertices; v++, src += srcWidth, dst += dstWidth) {
        const float* w = src + weightsOffset;
        const xCharJoint* joints[4];
        for (int k = 0; k < 4; k++) {
            // Joint indices are stored as floats and truncated; they are positions in the joint
            // palette, which maps them to skeleton joints.
            const int pos = (int)src[jIndicesOffset + k];
            x_assert(pos >= 0 && pos < paletteSize);
            const int j = (*this->jointPalette)[pos];
            x_assert(j >= 0 && j < numJoints);
            joints[k] = &this->skeleton->GetJointAt(j);
        }
        const float* s = src;
        float* d = dst;
        // Coord.
        vector3 p(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; k++) {
            // Weights of zero or less are skipped, and the weights are summed as they are, with no
            // normalization.
            if (w[k] > 0.0f) p += TransformPoint(s, joints[k]->GetSkinMatrix44()) * w[k];
        }
        d[0] = p.x;
        d[1] = p.y;
        d[2] = p.z;
        // The position is always the first three floats of both layouts.
        s += 3;
        d += 3;
        // Components in their vertex order: normal, four uv sets, colour,
        // tangent, binormal.
        for (int bit = xMesh2::Normal; bit <= xMesh2::Binormal; bit <<= 1) {
            // A component absent from the source takes no space in either layout, so s and d
            // advance only for present bits and stay aligned.
            if (!(srcComps & bit)) continue;
            const int width = xMesh2::GetVertexWidthFromMask(bit);
            if (xMesh2::Normal == bit || xMesh2::Tangent == bit || xMesh2::Binormal == bit) {
                vector3 n(0.0f, 0.0f, 0.0f);
                for (int k = 0; k < 4; k++) {
                    // Normals, tangents and binormals use the 3x3 skin matrix and are not
                    // renormalized after blending.
                    if (w[k] > 0.0f) n += TransformVector(s, joints[k]->GetSkinMatrix33()) * w[k];
                }
                d[0] = n.x;
                d[1] = n.y;
                d[2] = n.z;
            } else {
                // Texture coordinates and colour are copied unchanged.
                for (int i = 0; i < width; i++) d[i] = s[i];
            }
            s += width;
            d += width;
        }
    }
    // Unlocked in the reverse order of locking.
    dstMesh->UnlockVertices();
    srcMesh->UnlockVertices();
}
