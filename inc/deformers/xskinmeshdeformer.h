#ifndef X_SKINMESHDEFORMER_H
#define X_SKINMESHDEFORMER_H
//------------------------------------------------------------------------------
//  xMeshDeformer: computes the vertices of an output mesh from an input
//  mesh over a range of vertices. xSkinMeshDeformer skins on the CPU: per
//  vertex, position, normal, tangent and binormal are blended from the
//  skin matrices of up to four joints reached through a joint palette
//  (weights above 0 only, not renormalised); texture coordinates and
//  colour are copied. The input vertex is the output vertex followed by
//  four weights and four joint-index floats (palette positions).
//
//  Plain objects; the meshes are referenced, skeleton and palette are not
//  owned.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "resource/xmesh2.h"
#include "util/xarray.h"

class xCharSkeleton;
// Palette position k holds the skeleton joint of skinning matrix k.
typedef xArray<int> xCharJointPalette;

class xMeshDeformer {
public:
    xMeshDeformer() : startVertex(0), numVertices(0) {}
    virtual ~xMeshDeformer();
    virtual void Compute() {}

    void SetInputMesh(xMesh2* mesh) { this->refInputMesh = mesh; }
    void SetOutputMesh(xMesh2* mesh) { this->refOutputMesh = mesh; }
    void SetStartVertex(int i)
    {
        x_assert2(i >= 0, "i >= 0");
        this->startVertex = i;
    }
    void SetNumVertices(int n)
    {
        x_assert2(n > 0, "n > 0");
        this->numVertices = n;
    }

protected:
    xRef<xMesh2> refInputMesh;
    xRef<xMesh2> refOutputMesh;
    int startVertex;
    int numVertices;
};

class xSkinMeshDeformer : public xMeshDeformer {
public:
    xSkinMeshDeformer() : skeleton(nullptr), jointPalette(nullptr) {}
    ~xSkinMeshDeformer() override;
    void Compute() override;

    void SetSkeleton(const xCharSkeleton* skel)
    {
        x_assert2(skel, "skel");
        this->skeleton = skel;
    }
    void SetJointPalette(const xCharJointPalette* pal)
    {
        x_assert2(pal, "pal");
        this->jointPalette = pal;
    }

private:
    const xCharSkeleton* skeleton;
    const xCharJointPalette* jointPalette;
};

#endif
