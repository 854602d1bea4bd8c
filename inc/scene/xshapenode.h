#ifndef X_SHAPENODE_H
#define X_SHAPENODE_H
//------------------------------------------------------------------------------
//  xShapeNode (class "xshapenode"): a material node that draws one group of
//  a mesh. The mesh is shared with every node naming the same file with
//  the same usage (the resource is named "<path>_<usage>"); it loads with
//  the node's resources and sets the node's local box to its group's box.
//
//  A shape whose mesh is not set, fails to load or lacks the node's group
//  draws nothing; the failure is logged when the mesh loads.
//------------------------------------------------------------------------------
#include "scene/xmaterialnode.h"
#include "resource/xmesh2.h"

class xShapeNode : public xMaterialNode {
public:
    xShapeNode();
    ~xShapeNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasGeometry() override;
    bool ApplyGeometry(xSceneServer* sceneServer) override;
    bool RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext) override;
    // The usage the node's mesh is created with.
    virtual int GetMeshUsage();

    // Releases a loaded mesh; the new one loads at the next resource check.
    void SetMesh(const char* path);
    // Null when none is set.
    const char* GetMesh() const;
    void SetGroupIndex(int index) { this->groupIndex = index; }
    int GetGroupIndex() const { return this->groupIndex; }
    void SetMeshResourceLoader(const char* path);
    // The loader's path, only while an object exists there.
    const char* GetMeshResourceLoader();
    bool LoadMesh();
    // The loaded mesh, or null.
    xMesh2* GetMeshResource() const { return this->refMesh.get_unsafe(); }
    // Whether the file opens as a mesh (its kind, header and group table).
    static bool MeshFileOpens(const xString& path);

protected:
    void UnloadMesh();

    xRef<xMesh2> refMesh;
    xString meshName;
    int groupIndex;
    xAutoRef<xRoot> meshResourceLoader;
};

#endif
