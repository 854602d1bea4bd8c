#ifndef X_SUBDIVSHAPENODE_H
#define X_SUBDIVSHAPENODE_H
//------------------------------------------------------------------------------
//  xSubdivShapeNode (class "xsubdivshapenode"): covers the triangles of its
//  mesh group near the viewer with a grid of points, drawn as a point list
//  every render anew (grass blades, pebbles). Each point carries position,
//  normal, both texture coordinates and the tangent, interpolated over the
//  triangle; points lie segmentSize apart along the first two edges, on
//  A + (k / count1) e1 + (j / count2) e2 with k / count1 + j / count2 < 1.
//  Only triangles with a corner within maxDistance of the viewer are
//  filled; the shader fades the points between "MinDist" (0.7 of the
//  distance) and "MaxDist".
//
//  The mesh stays in memory (usage 0xC2) and must have 13 floats a vertex
//  (coord, normal, uv0, uv1, tangent). Nothing is drawn below feature set
//  "dx9". Degenerate triangles, indices past the vertices and a last
//  incomplete triangle are skipped.
//------------------------------------------------------------------------------
#include "scene/xshapenode.h"
#include "gfx2/xdynamicmesh.h"

class xSubdivShapeNode : public xShapeNode {
public:
    enum { VertexComponents = 0x8F, PointUsage = 0x40, VertexWidth = 13 };

    xSubdivShapeNode();
    ~xSubdivShapeNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool ApplyGeometry(xSceneServer* sceneServer) override;
    bool RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext) override;
    bool ApplyShader(uint32_t fourcc, xSceneServer* sceneServer) override;
    int GetMeshUsage() override;

    // Both greater than 0.
    void SetSegmentSize(float s);
    float GetSegmentSize() const { return this->segmentSize; }
    void SetMaxDistance(float d);
    float GetMaxDistance() const { return this->maxDistance; }

    // Writes the points of the triangle's grid through the dynamic mesh;
    // the eye in the mesh's coordinates. Shared with the tests.
    void FillTriangle(const float* a, const float* b, const float* c, const vector3& eye, float*& dst,
                      int& count, int maxVertices);

private:
    float segmentSize;
    float maxDistance;
    xDynamicMesh dynMesh;
};

#endif
