//------------------------------------------------------------------------------
//  xSceneNode: the neutral protocol, the animator list and saving.
//------------------------------------------------------------------------------
#include "scene/xscenenode.h"
#include "scene/xrendercontext.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include <cmath>

X_IMPLEMENT_CLASS(xSceneNode, "xroot");

// resourcesValid starts false, so the first PreloadResources, ValidateNodeResources or SplitNodes
// pass loads the node.
xSceneNode::xSceneNode() : renderPri(0), resourcesValid(false)
{
    this->animators.reserve(1);
}

xSceneNode::~xSceneNode()
{
    this->animators.clear();
}

bool xSceneNode::Release()
{
    // Only the release that deletes the node unloads it, so a node that
    // another object still holds keeps its resources.
    if (1 == this->GetRefCount()) this->UnloadResources();
    return xRoot::Release();
}

// The base only sets the flag. ValidateNodeResources, SplitNodes and PreloadResources call this
// whenever the flag is false.
bool xSceneNode::LoadResources()
{
    this->resourcesValid = true;
    return true;
}

void xSceneNode::UnloadResources()
{
    this->resourcesValid = false;
}

// The base only passes the new context down the child list, so every node in the subtree hears of
// it.
void xSceneNode::RenderContextCreated(xRenderContext* renderContext)
{
    x_assert(renderContext);
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        static_cast<xSceneNode*>(c)->RenderContextCreated(renderContext);
    }
}

void xSceneNode::RenderContextDestroyed(xRenderContext* renderContext)
{
    x_assert(renderContext);
    // This node's records are released first and then each child's, which frees the local objects
    // of the whole subtree.
    renderContext->ReleaseLocalVars(this);
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        static_cast<xSceneNode*>(c)->RenderContextDestroyed(renderContext);
    }
}

// The base adds nothing to the frame and only forwards to its children.
void xSceneNode::Attach(xSceneServer* sceneServer, xRenderContext* renderContext)
{
    x_assert(sceneServer);
    x_assert(renderContext);
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        static_cast<xSceneNode*>(c)->Attach(sceneServer, renderContext);
    }
}

// All the Has, Render and Apply defaults answer false. A node that overrides none of them lands in
// no shader bucket, light list or shadow list in SplitNodes.
bool xSceneNode::HasTransform()
{
    return false;
}

bool xSceneNode::HasGeometry()
{
    return false;
}

bool xSceneNode::HasShader(uint32_t)
{
    return false;
}

bool xSceneNode::HasLight()
{
    return false;
}

bool xSceneNode::HasShadow()
{
    return false;
}

bool xSceneNode::RenderTransform(xSceneServer*, xRenderContext*, const matrix44&)
{
    return false;
}

bool xSceneNode::ApplyGeometry(xSceneServer*)
{
    return false;
}

bool xSceneNode::RenderGeometry(xSceneServer*, xRenderContext*)
{
    return false;
}

bool xSceneNode::ApplyShader(uint32_t, xSceneServer*)
{
    return false;
}

bool xSceneNode::RenderShader(uint32_t, xSceneServer*, xRenderContext*)
{
    return false;
}

bool xSceneNode::RenderLight(xSceneServer*, xRenderContext*, const matrix44&)
{
    return false;
}

bool xSceneNode::ApplyShadow(xSceneServer*)
{
    return false;
}

bool xSceneNode::RenderShadow(xSceneServer*, xRenderContext*)
{
    return false;
}

bool xSceneNode::RenderShadowVolume(xSceneServer*, xRenderContext*, const matrix44&)
{
    return false;
}

void xSceneNode::BuildInstanceDeclaration(xInstanceStream::Declaration& decl)
{
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        static_cast<xSceneNode*>(c)->BuildInstanceDeclaration(decl);
    }
}

// Nodes that do not override this report InvalidType, which Animate(int, ...) compares against the
// requested type.
int xSceneNode::GetAnimatorType()
{
    return InvalidType;
}

void xSceneNode::Animate(xSceneNode*, xRenderContext*) {}

void xSceneNode::Animate(int animatorType, xRenderContext* renderContext)
{
    // A node without animators returns before touching the working directory.
    if (this->animators.empty()) return;
    x_assert(renderContext);
    xKernelServer* ks = xKernelServer::Instance();
    // Relative animator paths resolve from the node.
    ks->PushCwd(this);
    // By index: an animator may not change the list, but a copy of the
    // pointer per step keeps the walk safe if it grows.
    for (size_t i = 0; i < this->animators.size(); i++) {
        xAutoRef<xRoot>& ref = *this->animators[i];
        xRoot* target = ref.Get();
        // A path may name any object; only scene nodes answer as animators.
        if (!target->IsA("xscenenode")) {
            x_printf("xSceneNode::Animate(): '%s' is not an animator, skipped\n", ref.getname());
            continue;
        }
        xSceneNode* animator = static_cast<xSceneNode*>(target);
        // Only animators of the requested type run, each given this node as its target.
        if (animator->GetAnimatorType() == animatorType) animator->Animate(this, renderContext);
    }
    // Reached on every path after the push, since the loop leaves a step only through continue.
    ks->PopCwd();
}

void xSceneNode::AddAnimator(const char* relPath)
{
    x_assert(relPath);
    // Only the path is stored. GetAnimatorAt and SaveCmds report the paths exactly as given.
    this->animators.push_back(std::make_unique<xAutoRef<xRoot>>(relPath));
}

const char* xSceneNode::GetAnimatorAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->animators.size());
    return this->animators[index]->getname();
}

void xSceneNode::SetRenderPri(int pri)
{
    x_assert(pri >= MinRenderPri && pri <= MaxRenderPri);
    this->renderPri = pri;
}

void xSceneNode::PreloadResources()
{
    // Nodes whose resources are already valid are skipped, but the walk still reaches their
    // children.
    if (!this->resourcesValid) this->LoadResources();
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        static_cast<xSceneNode*>(c)->PreloadResources();
    }
}

bool xSceneNode::SaveCmds(xPersistServer* ps)
{
    if (!xRoot::SaveCmds(ps)) return false;
    // A priority of 0 is the constructor's value, so it is not written.
    if (0 != this->renderPri) {
        xCmd* cmd = ps->GetCmd(this, 'SRPR');
        cmd->In()->SetI(this->renderPri);
        ps->PutCmd(cmd);
    }
    const float tol = 0.000001f;
    const vector3& vmin = this->localBox.vmin;
    // The box is written unless both corners are within 1e-6 of the origin. For example, vmin
    // (0,0,0) with vmax (1,0,0) is written, while an all-zero box is not.
    bool boxSet = std::fabs(vmin.x) > tol || std::fabs(vmin.y) > tol || std::fabs(vmin.z) > tol ||
                  !this->localBox.vmax.IsEqual(vector3(), tol);
    if (boxSet) {
        vector3 c = this->localBox.GetCenter();
        vector3 e = this->localBox.GetExtents();
        xCmd* cmd = ps->GetCmd(this, 'SLCB');
        cmd->In()->SetF(c.x);
        cmd->In()->SetF(c.y);
        cmd->In()->SetF(c.z);
        cmd->In()->SetF(e.x);
        cmd->In()->SetF(e.y);
        cmd->In()->SetF(e.z);
        ps->PutCmd(cmd);
    }
    // Animators are written in list order, so replaying the ADDA commands rebuilds the same order.
    for (const auto& ref : this->animators) {
        xCmd* cmd = ps->GetCmd(this, 'ADDA');
        cmd->In()->SetS(ref->getname());
        ps->PutCmd(cmd);
    }
    return true;
}
