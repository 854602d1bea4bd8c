//------------------------------------------------------------------------------
//  xSceneServer: opening the render path and collecting a frame's groups.
//------------------------------------------------------------------------------
#include "scene/xsceneserver.h"
#include "scene/xscenenode.h"
#include "scene/xrendercontext.h"
#include "scene/xmaterialnode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "gfx2/xgfxserver2.h"
#include <algorithm>
#include <cstring>

X_IMPLEMENT_SINGLETON_CLASS(xSceneServer, "xroot");

xSceneServer* xSceneServer::Singleton = nullptr;

// A bucket entry with what it sorts by, gathered once per sort.
struct xSceneServer::SortKey {
    // Keys in sort priority: renderPri first, then node, then the squared distance to the viewer.
    // group is the groupArray index that is written back into the bucket.
    int renderPri;
    const xSceneNode* node;
    float dist2;
    int group;
};

xSceneServer::xSceneServer()
    : isOpen(false), inBeginScene(false), stackDepth(0), frameId(xRenderContext::NeverEvaluated), nextFrameId(0)
{
    // Only one scene server may exist at a time, and Instance returns it.
    x_assert(0 == Singleton);
    Singleton = this;
    memset(this->groupStack, 0, sizeof(this->groupStack));
    // Reserved so that a typical frame's pushes do not reallocate.
    this->groupArray.reserve(512);
    this->lightArray.reserve(64);
    this->shadowArray.reserve(512);
}

xSceneServer::~xSceneServer()
{
    x_assert(!this->inBeginScene);
    if (this->isOpen) this->Close();
    Singleton = nullptr;
}

xSceneServer* xSceneServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

bool xSceneServer::Open()
{
    x_assert(!this->isOpen);
    // A render path file that cannot be read is reported through x_error.
    if (!this->renderPath.OpenXml()) {
        x_error("xSceneServer could not open render path file '%s'!",
                this->renderPath.GetFilename() ? this->renderPath.GetFilename() : "");
    }
    // The "shaders" assign takes its value from the parsed render path. It is set, and the display
    // opened, before renderPath.Open(); the XML is closed only after that open.
    xKernelServer::Instance()->GetFileServer()->SetAssign("shaders", this->renderPath.GetShaderPath());
    xGfxServer2* gfx = xGfxServer2::Instance();
    // A display that is already open is reused instead of being opened a second time.
    bool displayOpened = gfx->IsDisplayOpen() || gfx->OpenDisplay();
    x_assert(displayOpened);
    bool renderPathOpened = this->renderPath.Open();
    x_assert(renderPathOpened);
    this->renderPath.CloseXml();
    this->isOpen = true;
    return true;
}

void xSceneServer::Close()
{
    x_assert(this->isOpen);
    this->renderPath.Close();
    xGfxServer2::Instance()->CloseDisplay();
    this->isOpen = false;
}

// The base reports every shader code as used.
bool xSceneServer::IsShaderUsed(uint32_t)
{
    return true;
}

bool xSceneServer::BeginScene(const matrix44& camera)
{
    x_assert(this->isOpen);
    x_assert(!this->inBeginScene);
    // Each frame takes the next id, and NeverEvaluated is skipped so that no frame carries the id
    // a fresh render context starts with. If the increment lands on NeverEvaluated, the next frame
    // restarts at 0.
    this->frameId = this->nextFrameId;
    this->nextFrameId++;
    if (xRenderContext::NeverEvaluated == this->nextFrameId) this->nextFrameId = 0;

    this->stackDepth = 0;
    memset(this->groupStack, 0, sizeof(this->groupStack));
    // All per-frame collections are emptied, so group indices from a previous frame must not be
    // kept.
    for (auto& b : this->shaderBuckets) b.clear();
    this->groupArray.clear();
    this->lightArray.clear();
    this->shadowArray.clear();

    matrix44 view = camera;
    // The camera matrix places the camera in the world, and its affine inverse is the view
    // transform.
    view.InvertAffine();
    xGfxServer2::Instance()->SetTransform(xGfxServer2::View, view);
    this->inBeginScene = true;
    return true;
}

void xSceneServer::Attach(xRenderContext* renderContext)
{
    x_assert(renderContext);
    xSceneNode* rootNode = renderContext->GetRootNode();
    x_assert(rootNode);
    // The frame id is stamped before the tree is walked, so nodes that attach groups see this
    // frame's id.
    renderContext->SetFrameId(this->frameId);
    rootNode->Attach(this, renderContext);
}

void xSceneServer::EndScene()
{
    // Every BeginGroup must have been closed by EndGroup before the scene ends.
    x_assert(0 == this->stackDepth);
    this->inBeginScene = false;
}

void xSceneServer::RenderScene() {}

bool xSceneServer::PresentScene()
{
    return false;
}

void xSceneServer::SetModelTransform(const matrix44& m)
{
    // Acts on the most recently added group in groupArray.
    x_assert(!this->groupArray.empty());
    this->groupArray.back().modelTransform = m;
}

const matrix44& xSceneServer::GetModelTransform() const
{
    x_assert(!this->groupArray.empty());
    return this->groupArray.back().modelTransform;
}

const xSceneServer::Group& xSceneServer::GetGroup(int index) const
{
    x_assert(index >= 0 && index < (int)this->groupArray.size());
    return this->groupArray[index];
}

bool xSceneServer::BeginGroup(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert(sceneNode);
    x_assert(renderContext);
    x_assert(this->stackDepth < MaxHierarchyDepth);
    Group group;
    // The parent is the group on top of the stack, and the first group of a tree gets -1 and takes
    // the context's transform. For example, at depth 0 the new group gets parentIndex -1 and index
    // 0, and the depth becomes 1.
    group.parentIndex = this->stackDepth > 0 ? this->groupStack[this->stackDepth - 1] : -1;
    group.renderContext = renderContext;
    group.sceneNode = sceneNode;
    this->groupArray.push_back(group);
    this->groupStack[this->stackDepth++] = (int)this->groupArray.size() - 1;

    // By value: the node's RenderTransform may add to the array.
    const matrix44 parentMatrix = (group.parentIndex < 0) ? renderContext->GetTransform()
                                                          : this->groupArray[group.parentIndex].modelTransform;
    // The node's answer is returned to the caller unchanged.
    return sceneNode->RenderTransform(this, renderContext, parentMatrix);
}

void xSceneServer::EndGroup()
{
    x_assert(this->stackDepth > 0);
    this->stackDepth--;
}

void xSceneServer::ValidateNodeResources()
{
    for (const Group& g : this->groupArray) {
        // A node that appears in several groups is checked once per group. With the base
        // LoadResources it loads only once, because the first load sets its flag.
        if (!g.sceneNode->AreResourcesValid()) g.sceneNode->LoadResources();
    }
}

const std::vector<int>& xSceneServer::GetBucket(int index) const
{
    x_assert(index >= 0 && index < NumBuckets);
    return this->shaderBuckets[index];
}

void xSceneServer::SplitNodes(uint32_t fourcc)
{
    // Indices are pushed in groupArray order, and SortNodes reorders each bucket afterwards.
    for (int i = 0; i < (int)this->groupArray.size(); i++) {
        xSceneNode* node = this->groupArray[i].sceneNode;
        x_assert2(node, "group.sceneNode");
        if (node->HasGeometry()) {
            if (!node->AreResourcesValid()) node->LoadResources();
            // Nodes with geometry are materials; a node of another kind that
            // claims geometry has no shader and is not drawn.
            auto* material = dynamic_cast<xMaterialNode*>(node);
            xMaterialNode::ShaderEntry* entry = material ? material->FindShaderEntry(fourcc) : nullptr;
            xShader2* shader = entry ? entry->refShader.get_unsafe() : nullptr;
            if (shader) {
                int b = shader->GetShaderIndex();
                // A shader with a negative index goes into no bucket, so its node is not drawn.
                if (b >= 0) {
                    x_assert(b < NumBuckets);
                    this->shaderBuckets[b].push_back(i);
                }
            }
        }
        // Lights and shadow casters are collected whether or not the node has geometry.
        if (node->HasLight()) this->lightArray.push_back(i);
        if (node->HasShadow()) this->shadowArray.push_back(i);
    }
}

void xSceneServer::SortNodes()
{
    const matrix44& invView = xGfxServer2::Instance()->GetTransform(xGfxServer2::InvView);
    // The viewer position is the translation row of the inverse view matrix.
    const vector3 viewer(invView.m[3][0], invView.m[3][1], invView.m[3][2]);
    for (std::vector<int>& bucket : this->shaderBuckets) {
        // Buckets with 0 or 1 entry are already sorted.
        if (bucket.size() < 2) continue;
        this->sortKeys.clear();
        for (int g : bucket) {
            const Group& group = this->groupArray[g];
            const matrix44& m = group.modelTransform;
            vector3 d(m.m[3][0] - viewer.x, m.m[3][1] - viewer.y, m.m[3][2] - viewer.z);
            this->sortKeys.push_back({group.sceneNode->GetRenderPri(), group.sceneNode, d.x * d.x + d.y * d.y + d.z * d.z, g});
        }
        // Distances within 0.001 of each other may come in either order.
        // The comparison is exact nonetheless: a dead band is no ordering
        // the sort may rely on (it is not transitive), and the exact order
        // is one of the orders the dead band allows.
        std::sort(this->sortKeys.begin(), this->sortKeys.end(), [](const SortKey& a, const SortKey& b) {
            if (a.renderPri != b.renderPri) return a.renderPri < b.renderPri;
            // Keeping one node's entries together lets DoRenderPath apply that node's shader and
            // geometry once per run. std::less gives a total order over unrelated pointers, which
            // plain < does not promise.
            if (a.node != b.node) return std::less<const xSceneNode*>()(a.node, b.node);
            // Within one node, nearer instances come first; for example, dist2 1 sorts before
            // dist2 4.
            return a.dist2 < b.dist2;
        });
        // sortKeys holds exactly the bucket's entries, so writing them back index by index
        // replaces the bucket with the sorted order.
        for (size_t k = 0; k < bucket.size(); k++) bucket[k] = this->sortKeys[k].group;
    }
}
