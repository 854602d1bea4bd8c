//------------------------------------------------------------------------------
//  xLodNode: the choice of a child by distance, and saving.
//------------------------------------------------------------------------------
#include "scene/xlodnode.h"
#include "kernel/xkernelserver.h"
#include "scene/xsceneserver.h"
#include "scene/xrendercontext.h"
#include "kernel/xpersistserver.h"
#include "gfx2/xgfxserver2.h"

X_IMPLEMENT_CLASS(xLodNode, "xtransformnode");

xLodNode::xLodNode() : maxDistance(100.0f), minDistance(-100.0f) {}

xLodNode::~xLodNode() {}

float xLodNode::GetThreshold(int index) const
{
    x_assert(index >= 0 && index < this->thresholdArray.Size());
    return this->thresholdArray[index];
}

vector3 xLodNode::GetWorldPosition(const xRenderContext* renderContext) const
{
    // The ancestors' matrices, nearest first, then the instance's: the
    // matrix that places this node's position in the world.
    matrix44 m;
    for (xRoot* p = this->GetParent(); p && p->IsA("xtransformnode"); p = p->GetParent()) {
        m = m * static_cast<xTransformNode*>(p)->GetMatrix();
    }
    m = m * renderContext->GetTransform();
    return this->GetPosition() * m;
}

xSceneNode* xLodNode::ChooseChild(float d)
{
    int numChildren = 0;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) numChildren++;
    if (0 == this->thresholdArray.Size()) this->thresholdArray.Append(100.0f);
    while (this->thresholdArray.Size() < numChildren - 1) {
        this->thresholdArray.Append(this->thresholdArray.Back() * 2.0f);
    }
    xRoot* chosen = this->GetHead();
    int k = 1;
    // Every child is tested: the last one whose threshold is reached wins,
    // also when the thresholds are not ascending.
    for (xRoot* c = chosen ? chosen->GetSucc() : nullptr; c; c = c->GetSucc(), k++) {
        if (d >= this->thresholdArray[k - 1]) chosen = c;
    }
    return static_cast<xSceneNode*>(chosen);
}

void xLodNode::Attach(xSceneServer* sceneServer, xRenderContext* renderContext)
{
    x_assert(sceneServer);
    x_assert(renderContext);
    if (!this->GetActive()) return;
    const matrix44& invView = xGfxServer2::Instance()->GetTransform(xGfxServer2::InvView);
    vector3 viewer(invView.m[3][0], invView.m[3][1], invView.m[3][2]);
    const float d = (viewer - this->GetWorldPosition(renderContext)).Length();
    if (!(this->minDistance < d && d < this->maxDistance)) return;
    // No group of its own: the child's group hangs below the parent's.
    if (xSceneNode* child = this->ChooseChild(d)) child->Attach(sceneServer, renderContext);
}

bool xLodNode::SaveCmds(xPersistServer* ps)
{
    // The transform part is left out on purpose: a level-of-detail node
    // is placed by its parent, and its position counts only for the
    // distance.
    if (!xSceneNode::SaveCmds(ps)) return false;
    xCmd* cmd;
    for (int i = 0; i < this->thresholdArray.Size(); i++) {
        cmd = ps->GetCmd(this, 'ATHR');
        cmd->In()->SetF(this->thresholdArray[i]);
        ps->PutCmd(cmd);
    }
    cmd = ps->GetCmd(this, 'SMID');
    cmd->In()->SetF(this->minDistance);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SMAD');
    cmd->In()->SetF(this->maxDistance);
    ps->PutCmd(cmd);
    return true;
}
