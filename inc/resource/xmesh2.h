#ifndef X_MESH2_H
#define X_MESH2_H
//------------------------------------------------------------------------------
//  xMesh2: the device-independent mesh resource: float vertices laid out by
//  a mask of components, 16-bit triangle-list indices, optional edges for
//  shadow volumes (always in CPU memory) and groups with bounding boxes.
//
//  It loads from xvx2 and x3d2 files, through a loader object, or (without
//  a file name) creates empty buffers from its counts. Where vertices and
//  indices live is the subclass's business: the base cannot create them.
//  A mesh file that breaks its own rules ends the program with its name:
//  the game cannot go on without its meshes.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "mathlib/bbox.h"

class xMeshLoader;

// One group (sub-mesh): vertex, index and edge ranges and the box of the
// vertices its indices reach.
struct xMeshGroup {
    int firstVertex = 0;
    int numVertices = 0;
    int firstIndex = 0;
    int numIndices = 0;
    int firstEdge = 0;
    int numEdges = 0;
    bbox3 boundingBox;
};

// One edge: the faces (triangles of the whole mesh; NoFace where the edge
// has no face on that side) and its vertices. Face 0 is the face in which
// the edge runs from vertex 0 to vertex 1.
struct xMeshEdge {
    enum { NoFace = 0xffff };
    ushort fIndex[2];
    ushort vIndex[2];
};

class xMesh2 : public xResource {
public:
    enum VertexComponent {
        Coord = (1 << 0),
        Normal = (1 << 1),
        Uv0 = (1 << 2),
        Uv1 = (1 << 3),
        Uv2 = (1 << 4),
        Uv3 = (1 << 5),
        Color = (1 << 6),
        Tangent = (1 << 7),
        Binormal = (1 << 8),
        Weights = (1 << 9),
        JIndices = (1 << 10),
        NumVertexComponents = 11,
        AllComponents = 0x7ff,
    };
    enum Usage {
        WriteOnce = (1 << 0),
        ReadOnly = (1 << 1),
        Dynamic = (1 << 2),
        RTPatch = (1 << 5),
        PointSprite = (1 << 6),
        NeedsVertexShader = (1 << 7),
    };
    // What a loader may deliver when vertex shaders are emulated: no
    // tangents and binormals.
    enum { EmulatedShaderComponents = 0x67f };

    xMesh2();
    virtual ~xMesh2();

    virtual int GetByteSize();
    virtual bool LoadResource();
    virtual void UnloadResource();

    virtual float* LockVertices();
    virtual void UnlockVertices();
    virtual ushort* LockIndices();
    virtual void UnlockIndices();
    virtual xMeshEdge* LockEdges();
    virtual void UnlockEdges();
    virtual void CreateVertexBuffer();
    virtual void CreateIndexBuffer();
    virtual void CreateEdgeBuffer();

    // Floats per vertex of a component mask (the eleven low bits).
    static int GetVertexWidthFromMask(int compMask);
    // The x3d2 keyword of a component bit ("coord", ...).
    static const char* ComponentName(int bit);

    void SetUsage(int u) { this->usage = u; }
    int GetUsage() const { return this->usage; }
    void SetVertexComponents(int mask);
    int GetVertexComponents() const { return this->vertexComponentMask; }
    bool HasAllVertexComponents(int mask) const { return mask == (this->vertexComponentMask & mask); }
    int GetVertexWidth() const { return this->vertexWidth; }
    void SetNumVertices(int n) { this->numVertices = n; }
    int GetNumVertices() const { return this->numVertices; }
    void SetNumIndices(int n) { this->numIndices = n; }
    int GetNumIndices() const { return this->numIndices; }
    void SetNumEdges(int n) { this->numEdges = n; }
    int GetNumEdges() const { return this->numEdges; }
    int GetNumGroups() const { return this->numGroups; }
    void SetNumGroups(int num);
    xMeshGroup& GetGroup(int i) const;

    void UpdateGroupBoundingBoxes();
    // A mesh filled by code is Empty after Load and Valid once its filler
    // has written it.
    void SetFilled()
    {
        if (Empty == this->GetState()) this->SetState(Valid);
    }

protected:
    bool LoadFile(xMeshLoader* loader);

    int usage;
    int vertexComponentMask;
    int vertexWidth;
    int numVertices;
    int numEdges;
    int numIndices;
    int numGroups;
    xMeshGroup* groups;
    int vertexBufferByteSize;
    int indexBufferByteSize;
    int edgeBufferByteSize;
    xMeshEdge* privEdgeBuffer;
};

#endif
