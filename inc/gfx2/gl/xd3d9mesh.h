#ifndef X_D3D9MESH_H
#define X_D3D9MESH_H
//------------------------------------------------------------------------------
//  xD3D9Mesh (class "xd3d9mesh") and xD3D9MeshArray ("xd3d9mesharray"): the
//  meshes of the OpenGL device.
//
//  A mesh keeps its vertices and indices in buffer objects; a ReadOnly mesh
//  keeps them in memory only. While a mesh loads it holds memory copies too,
//  since the group boxes read the data back right after. A dynamic mesh
//  gets a fresh buffer at every lock (its contents are undefined then).
//
//  The vertex layout of a mesh (and of the streams of an array) maps each
//  component to an attribute location through one fixed table, which every
//  effect's vertex code follows.
//------------------------------------------------------------------------------
#include "resource/xmesh2.h"
#include "resource/xmesharray.h"
#include <cstdint>
#include <vector>

// The vertex usages of a layout element.
enum xVertexUsage {
    xUsagePosition = 0,
    xUsageNormal,
    xUsageTexcoord,
    xUsageColor,
    xUsageTangent,
    xUsageBinormal,
    xUsageBlendWeight,
    xUsageBlendIndices,
};

struct xVertexElement {
    int stream;
    // Byte offset in the stream's vertex.
    int offset;
    int usage;
    int usageIndex;
    // Floats.
    int size;
    int location;
};

// The attribute location of a usage and usage index: index 0 of each usage
// (texture coordinates 0-3) at 0-10, then five per further index (position,
// normal, tangent, binormal, colour); -1 for what has no place.
int xVertexAttributeLocation(int usage, int usageIndex);

// Appends the elements of one mesh's components to a layout. usageCounts
// counts the indices per usage over all streams; texture coordinates are
// laid out only when withTexcoords is set (their bytes are always counted).
// Fatal for a bit outside the eleven components.
void xAppendVertexElements(int compMask, int stream, bool withTexcoords, int usageCounts[8],
                           std::vector<xVertexElement>& layout);

class xD3D9Mesh : public xMesh2 {
public:
    xD3D9Mesh();
    virtual ~xD3D9Mesh();

    bool GetClassFlag() override { return true; }
    int GetByteSize() override;
    bool LoadResource() override;
    void UnloadResource() override;
    void OnLost() override;
    void OnRestored() override;
    float* LockVertices() override;
    void UnlockVertices() override;
    ushort* LockIndices() override;
    void UnlockIndices() override;
    void CreateVertexBuffer() override;
    void CreateIndexBuffer() override;

    uint32_t GetVertexBuffer() const { return this->vertexBuffer; }
    uint32_t GetIndexBuffer() const { return this->indexBuffer; }
    uint32_t GetVertexArray() const { return this->vertexArray; }
    const std::vector<xVertexElement>& GetVertexElements() const { return this->elements; }
    bool HasCpuVertices() const { return !this->privVertexBuffer.empty(); }

private:
    void CreateVertexDeclaration();
    // A device buffer (none for ReadOnly) and, while loading or for
    // ReadOnly, the memory copy.
    void CreateBuffer(uint32_t& buffer, std::vector<uint8_t>& copy, int size, const char* failText);
    void* LockBuffer(uint32_t buffer, std::vector<uint8_t>& copy, int size);
    void UnlockBuffer(uint32_t buffer, std::vector<uint8_t>& copy, int size);

    uint32_t vertexBuffer;
    uint32_t indexBuffer;
    uint32_t vertexArray;
    std::vector<xVertexElement> elements;
    std::vector<uint8_t> privVertexBuffer;
    std::vector<uint8_t> privIndexBuffer;
    bool loading;
};

class xD3D9MeshArray : public xMeshArray {
public:
    xD3D9MeshArray();
    virtual ~xD3D9MeshArray();
    bool LoadResource() override;
    void UnloadResource() override;

    uint32_t GetVertexArray() const { return this->vertexArray; }
    const std::vector<xVertexElement>& GetVertexElements() const { return this->elements; }

private:
    void CreateVertexDeclaration();

    uint32_t vertexArray;
    std::vector<xVertexElement> elements;
};

#endif
