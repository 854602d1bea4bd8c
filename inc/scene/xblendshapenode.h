#ifndef X_BLENDSHAPENODE_H
#define X_BLENDSHAPENODE_H
//------------------------------------------------------------------------------
//  xBlendShapeNode (class "xblendshapenode"): a morph. Up to seven meshes
//  of one vertex layout (a base shape and its targets) are bound as the
//  vertex streams of one mesh array of the node's own, and the vertex
//  shader blends them with the shapes' weights: "VertexStreams" is the
//  number of shapes, "VertexWeights1" weights 0-3, "VertexWeights2"
//  weights 4-6 (only with more than four shapes), weights past the
//  number of shapes 0. Blend shape animators set the weights while the
//  geometry renders, so new weights reach the shader one render later.
//
//  Every shape in use needs a mesh that loads and holds the node's group;
//  until then the node loads nothing, draws nothing and says so once
//  (again after a path or the group changes).
//------------------------------------------------------------------------------
#include "scene/xmaterialnode.h"
#include "resource/xmesharray.h"
#include "util/xstring.h"

class xBlendShapeNode : public xMaterialNode {
public:
    enum { MaxShapes = 7 };

    xBlendShapeNode();
    ~xBlendShapeNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasGeometry() override;
    bool ApplyGeometry(xSceneServer* sceneServer) override;
    bool RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext) override;
    bool RenderShader(uint32_t fourcc, xSceneServer* sceneServer, xRenderContext* renderContext) override;
    // The usage of the shapes' meshes.
    int GetMeshUsage();

    // A null or empty path clears the shape; clearing the last shape
    // removes it, a path beyond the last adds shapes up to it.
    void SetMeshAt(int index, const char* path);
    // Null when the shape has none.
    const char* GetMeshAt(int index) const;
    int GetNumShapes() const { return this->numShapes; }
    void SetGroupIndex(int index);
    int GetGroupIndex() const { return this->groupIndex; }
    void SetLocalBoxAt(int index, const bbox3& box);
    const bbox3& GetLocalBoxAt(int index) const;
    void SetWeightAt(int index, float weight);
    float GetWeightAt(int index) const;
    // The node's mesh array, or null.
    xMeshArray* GetMeshArray() const { return this->refMeshArray.get_unsafe(); }

private:
    struct Shape {
        xString meshName;
        bbox3 localBox;
        float weight = 0.0f;
    };
    bool CanDraw() const;
    void ReleaseMeshArray();
    // Logs a load failure unless one was logged since the last change.
    void LoadFailed(const char* fmt, ...);

    int numShapes;
    int groupIndex;
    Shape shapeArray[MaxShapes];
    xRef<xMeshArray> refMeshArray;
    bool failureLogged;
};

#endif
