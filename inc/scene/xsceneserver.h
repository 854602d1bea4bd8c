#ifndef X_SCENESERVER_H
#define X_SCENESERVER_H
//------------------------------------------------------------------------------
//  xSceneServer (class "xsceneserver", one instance): collects a frame.
//  It owns the render path and opens the display. Each frame: BeginScene
//  with the camera's world matrix, Attach of every render context (whose
//  node tree opens nested groups with model matrices), RenderScene,
//  EndScene, PresentScene. RenderScene and PresentScene do nothing here;
//  the subclass that draws the frame overrides them.
//
//  Frames are counted, one per BeginScene, from 0, skipping 0xFFFFFFFF
//  (a render context's "never evaluated"); Attach writes the count into the
//  context, so per-frame work on shared state (a character evaluated once
//  per frame) can tell frames apart.
//
//  Group indices are 32-bit: a frame may hold any number of groups.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "mathlib/matrix.h"
#include "renderpath/xrenderpath2.h"
#include <cstdint>
#include <vector>

class xSceneNode;
class xRenderContext;

class xSceneServer : public xRoot {
public:
    enum { MaxHierarchyDepth = 64, NumBuckets = 32 };

    struct Group {
        int parentIndex;
        xRenderContext* renderContext;
        xSceneNode* sceneNode;
        matrix44 modelTransform;
    };

    xSceneServer();
    ~xSceneServer() override;
    static xSceneServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    virtual bool Open();
    virtual void Close();
    virtual bool IsShaderUsed(uint32_t fourcc);
    virtual bool BeginScene(const matrix44& camera);
    virtual void Attach(xRenderContext* renderContext);
    virtual void EndScene();
    virtual void RenderScene();
    // Whether a frame was presented.
    virtual bool PresentScene();
    virtual void SetModelTransform(const matrix44& m);
    virtual const matrix44& GetModelTransform() const;
    virtual bool BeginGroup(xSceneNode* sceneNode, xRenderContext* renderContext);
    virtual void EndGroup();

    // Loads the resources of every group's node that has none, in order.
    void ValidateNodeResources();
    // Files the groups: those drawn with a sequence shader of the render
    // path (their material's shader for the pass code) into that shader's
    // bucket, lights and shadow casters into their lists.
    void SplitNodes(uint32_t fourcc);
    // Sorts each bucket: render priority, then node (a node's groups stay
    // together), then the nearer group first.
    void SortNodes();
    const std::vector<int>& GetBucket(int index) const;
    const std::vector<int>& GetLights() const { return this->lightArray; }
    const std::vector<int>& GetShadows() const { return this->shadowArray; }

    void SetRenderPathFilename(const char* name) { this->renderPath.SetFilename(name); }
    const char* GetRenderPathFilename() const { return this->renderPath.GetFilename(); }
    xRenderPath2& GetRenderPath() { return this->renderPath; }
    bool IsOpen() const { return this->isOpen; }
    bool InBeginScene() const { return this->inBeginScene; }

    int GetNumGroups() const { return (int)this->groupArray.size(); }
    const Group& GetGroup(int index) const;
    int GetStackDepth() const { return this->stackDepth; }
    // The number of the frame begun last (NeverEvaluated before the first).
    uint32_t GetFrameId() const { return this->frameId; }

protected:
    static xSceneServer* Singleton;

    bool isOpen;
    bool inBeginScene;
    int stackDepth;
    xRenderPath2 renderPath;
    int groupStack[MaxHierarchyDepth];
    std::vector<Group> groupArray;
    std::vector<int> lightArray;
    std::vector<int> shadowArray;
    std::vector<int> shaderBuckets[NumBuckets];
    uint32_t frameId;
    uint32_t nextFrameId;

private:
    struct SortKey;
    std::vector<SortKey> sortKeys;
};

#endif
