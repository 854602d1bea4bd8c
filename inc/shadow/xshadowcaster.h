#ifndef X_SHADOWCASTER_H
#define X_SHADOWCASTER_H
//------------------------------------------------------------------------------
//  xShadowCaster (class "xshadowcaster"): turns a mesh with edges into
//  stencil shadow volumes. It keeps the mesh's triangles (faces), its edges
//  with the faces on both sides, its groups and, in the subclasses, the
//  coordinates and a normal per face. For the shadow server's current
//  light and one group it finds the silhouette (edges between a face
//  turned towards the light and one turned away), extrudes it away from
//  the light into the server's streaming buffers and, for z-fail, writes
//  the lit faces as the cap.
//
//  Casters live in the mesh pool under the name of their mesh file; the
//  shadow server creates them (NewShadowCaster). The silhouette is kept
//  while the light in model space and the group stay the same.
//
//  xStaticShadowCaster: rigid meshes; coordinates (a shared three-float
//  copy named file + "_c") and face normals are made once.
//  xSkinShadowCaster: coordinates skinned on the CPU from a character
//  skeleton on every render.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "resource/xmesh2.h"
#include "kernel/xref.h"
#include "mathlib/matrix.h"
#include "mathlib/vector.h"
#include "util/xarray.h"

class xCharSkeleton;

class xShadowCaster : public xResource {
public:
    struct Face {
        bool dark = false;
        int darkStamp = -1;
        int capStamp = -1;
        int index[3] = {0, 0, 0};
    };

    xShadowCaster();
    ~xShadowCaster() override;

    bool LoadResource() override;
    void UnloadResource() override;

    virtual bool ApplyShadow();
    // Writes the volume of one group for the shadow server's current light
    // (between its BeginLight and EndLight).
    virtual void RenderShadow(const matrix44& modelMatrix, int groupIndex);
    virtual const vector3* GetFaceNormals();
    // Three floats per vertex.
    virtual const float* GetCoords();
    virtual int GetNumCoords();
    virtual void CopyFromMesh(xMesh2* sourceMesh);

    int GetNumFaces() const { return this->numFaces; }
    const Face& GetFace(int i) const;
    int GetNumEdges() const { return this->numEdges; }
    const xMeshEdge& GetEdge(int i) const;
    int GetNumGroups() const { return this->groups.Size(); }
    const xMeshGroup& GetGroup(int i) const { return this->groups[i]; }
    int GetNumSilhouetteIndices() const { return this->numSilhouetteIndices; }
    ushort GetSilhouetteIndex(int i) const { return this->silhouette[i]; }
    int GetSilhouetteCapacity() const { return this->silhouette.AllocSize(); }
    const vector3& GetLightCache() const { return this->lightCache; }
    int GetLastGroupIndex() const { return this->lastGroupIndex; }
    bool IsDirty() const { return this->dirty; }
    xMesh2* GetDebugMesh() const { return this->refDebugMesh.get_unsafe(); }

    static int GetDarkStampCounter() { return DarkStampCounter; }
    static int GetCapStampCounter() { return CapStampCounter; }

    // Finds the silhouette of group g for the model-space light vector.
    void UpdateSilhouette(int lightType, const vector3& modelLight, int groupIndex);

protected:
    void CopyEdges(xMesh2* sourceMesh);
    void CopyFaces(xMesh2* sourceMesh);
    void CopyGroups(xMesh2* sourceMesh);
    void WriteSides(int drawType, int lightType, const vector3& light, const matrix44& m);
    void WriteCaps(int drawType, int groupIndex, const vector3& light, const matrix44& m);
    void RenderDebug(const matrix44& m, int groupIndex);
    int BuildDebugFaces(int groupIndex, bool dark);
    int BuildDebugEdges(int groupIndex, bool border);
    int BuildDebugSilhouette();
    // A fresh unnamed Coord-only mesh for numVertices, as the debug mesh.
    float* BeginDebugMesh(int numVertices);
    void EndDebugMesh(int numWritten);
    void ReleaseDebugMesh();
    // Shared by both subclasses: the coordinate mesh named file + "_c".
    void CopyCoordsInto(xRef<xMesh2>& refCoordMesh, xMesh2* sourceMesh);
    static void ReleaseMesh(xRef<xMesh2>& ref);
    // (B - A) x (C - A), normalised when longer than 1e-7.
    void ComputeNormals(const float* coords, vector3* normals) const;
    // The coordinates handed out while a volume is written.
    const float* CheckedCoords();

    Face* faces;
    int numFaces;
    xMeshEdge* edges;
    int numEdges;
    xArray<ushort> silhouette;
    int numSilhouetteIndices;
    xArray<xMeshGroup> groups;
    vector3 lightCache;
    int lastGroupIndex;
    bool dirty;
    xRef<xMesh2> refDebugMesh;

    static int DarkStampCounter;
    static int CapStampCounter;
};

class xStaticShadowCaster : public xShadowCaster {
public:
    xStaticShadowCaster();
    ~xStaticShadowCaster() override;
    void UnloadResource() override;
    const vector3* GetFaceNormals() override;
    const float* GetCoords() override;
    int GetNumCoords() override;
    void CopyFromMesh(xMesh2* sourceMesh) override;
    xMesh2* GetCoordMesh() const { return this->refCoordMesh.get_unsafe(); }

private:
    void ComputeFaceNormals();

    vector3* faceNormales;
    int numFaceNormales;
    xRef<xMesh2> refCoordMesh;
};

class xSkinShadowCaster : public xShadowCaster {
public:
    struct WeightsAndJIndices {
        float weights[4];
        ushort jIndices[4];
    };

    xSkinShadowCaster();
    ~xSkinShadowCaster() override;
    void UnloadResource() override;
    void RenderShadow(const matrix44& modelMatrix, int groupIndex) override;
    const vector3* GetFaceNormals() override;
    const float* GetCoords() override;
    int GetNumCoords() override;
    void CopyFromMesh(xMesh2* sourceMesh) override;

    void SetCharSkeleton(const xCharSkeleton* skeleton);
    // Moves every coordinate by the skeleton's skin matrices.
    void UpdateSkinning();
    void UpdateFaceNormals();
    const WeightsAndJIndices& GetWeightsAndJIndices(int i) const;
    int GetNumWeightsAndJIndices() const { return this->numWeightsAndJIndices; }
    xMesh2* GetCoordMesh() const { return this->refCoordMesh.get_unsafe(); }

private:
    void CopyWeightsAndJIndices(xMesh2* sourceMesh);

    vector3* faceNormales;
    int numFaceNormales;
    vector3* skinnedVertices;
    int numSkinnedVertices;
    xRef<xMesh2> refCoordMesh;
    const xCharSkeleton* charSkeleton;
    WeightsAndJIndices* weightsAndJIndices;
    int numWeightsAndJIndices;
};

#endif
