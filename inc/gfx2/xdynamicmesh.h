#ifndef X_DYNAMICMESH_H
#define X_DYNAMICMESH_H
//------------------------------------------------------------------------------
//  xDynamicMesh: geometry made on the CPU every frame (GUI quads, particles,
//  subdivision points, shadow volumes) streamed through one large
//  write-only mesh. Begin locks the vertices; whenever the buffer is full
//  Swap draws what was written and locks again; End draws the rest and
//  unbinds the mesh. Clients write whole primitives before a Swap.
//
//  Clients of one vertex format and usage share one mesh, named "dyn_"
//  and one letter per component and usage bit (see MeshName), so that no
//  client allocates a buffer of its own. The plain mesh draws inside a
//  shader pass the caller has begun; xDynamicShaderMesh runs its own
//  shader's passes.
//
//  The mesh is dynamic: every lock hands out a fresh buffer, so a Swap
//  never waits for the draw before it.
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xDynamicMesh {
public:
    enum {
        NumVertices = 0xC000,
        NumIndices = 0x4000,
    };

    xDynamicMesh();
    virtual ~xDynamicMesh();

    // Gets (shared by name, or a new unnamed mesh) and, unless another
    // client did already, creates the mesh. True whatever the load gives:
    // callers check IsValid.
    bool Initialize(xGfxServer2::PrimitiveType primType, int vertexComponents, int usage, bool indexed,
                    bool shared = true);
    // A mesh is held and has its buffers.
    virtual bool IsValid() const;

    // The non-indexed protocol. Begin gives the write pointer and the
    // number of vertices that fit; Swap draws numVertices and gives a fresh
    // pointer to the start of the buffer; End draws what is left.
    virtual void Begin(float*& vertexPointer, int& maxNumVertices);
    virtual void Swap(int numVertices, float*& vertexPointer);
    virtual void End(int numVertices);

    xMesh2* GetMesh() const { return this->refMesh.get_unsafe(); }
    xGfxServer2::PrimitiveType GetPrimitiveType() const { return this->primitiveType; }
    bool GetIndexedRendering() const { return this->indexedRendering; }

    // The shared mesh name of a vertex format and usage: "dyn_" and the
    // letters of its bits, in the order coord a, normal b, tangent c,
    // binormal d, color e, uv0 f, uv1 g, uv2 h, uv3 i, weights k,
    // jindices l, usage 16 m, usage 32 n, usage 64 j. Every bit has a
    // letter of its own, so two formats never meet in one mesh.
    static xString MeshName(int vertexComponents, int usage);

protected:
    void CheckCount(int numVertices) const;

    bool indexedRendering;
    xRef<xMesh2> refMesh;
    xGfxServer2::PrimitiveType primitiveType;
};

#endif
