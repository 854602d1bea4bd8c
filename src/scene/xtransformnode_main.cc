//------------------------------------------------------------------------------
//  xTransformNode: its group, its model matrix and saving.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "scene/xtransformnode.h"
#include "scene/xsceneserver.h"
#include "scene/xrendercontext.h"
#include "kernel/xpersistserver.h"
#include "gfx2/xgfxserver2.h"
#include "mathlib/xmath.h"

X_IMPLEMENT_CLASS(xTransformNode, "xscenenode");

// Nodes start active, which is why SaveCmds writes 'SACT' only for false.
xTransformNode::xTransformNode() : nodeFlags(Active) {}

xTransformNode::~xTransformNode() {}

bool xTransformNode::HasTransform()
{
    return true;
}

void xTransformNode::Attach(xSceneServer* sceneServer, xRenderContext* renderContext)
{
    x_assert(sceneServer);
    // An inactive node opens no group and skips the base Attach entirely.
    if (!this->GetActive()) return;
    // Whatever the base Attach adds lands between BeginGroup and EndGroup, so it belongs to this
    // node's group.
    sceneServer->BeginGroup(this, renderContext);
    xSceneNode::Attach(sceneServer, renderContext);
    sceneServer->EndGroup();
}

bool xTransformNode::RenderTransform(xSceneServer* sceneServer, xRenderContext* renderContext,
                                     const matrix44& parentMatrix)
{
    x_assert(sceneServer);
    x_assert(renderContext);
    // Animators run before the matrix is read, so this frame's values are used.
    this->Animate(Transform, renderContext);
    // The local matrix is multiplied by the parent matrix, so the local transform applies first.
    matrix44 m = this->tform.GetMatrix() * parentMatrix;
    if (this->GetLockViewer()) {
        // Only the position follows the viewer; rotation and scale stay.
        const matrix44& invView = xGfxServer2::Instance()->GetTransform(xGfxServer2::InvView);
        // For example, with the camera at (5, 2, 0) the node is drawn at (5, 2, 0) whatever its
        // own position.
        m.m[3][0] = invView.m[3][0];
        m.m[3][1] = invView.m[3][1];
        m.m[3][2] = invView.m[3][2];
    }
    sceneServer->SetModelTransform(m);
    return true;
}

namespace {

void PutVector(xPersistServer* ps, xRoot* o, xFourCC id, const vector3& v)
{
    xCmd* cmd = ps->GetCmd(o, id);
    cmd->In()->SetF(v.x);
    cmd->In()->SetF(v.y);
    cmd->In()->SetF(v.z);
    ps->PutCmd(cmd);
}

}  // namespace

bool xTransformNode::SaveCmds(xPersistServer* ps)
{
    if (!xSceneNode::SaveCmds(ps)) return false;
    xCmd* cmd;
    // Only values that differ from their defaults are written, which keeps saved scenes short.
    if (!this->GetActive()) {
        cmd = ps->GetCmd(this, 'SACT');
        cmd->In()->SetB(false);
        ps->PutCmd(cmd);
    }
    if (this->GetLockViewer()) {
        cmd = ps->GetCmd(this, 'SLKV');
        cmd->In()->SetB(true);
        ps->PutCmd(cmd);
    }
    const vector3 zero;
    if (!(this->GetPosition() == zero)) PutVector(ps, this, 'SPOS', this->GetPosition());
    // Only the form the node is using is saved. Euler angles are converted to degrees because
    // 'SEUL' reads degrees.
    if (this->tform.IsEulerMode()) {
        const vector3& e = this->GetEuler();
        if (!(e == zero)) {
            PutVector(ps, this, 'SEUL', vector3(x_rad2deg(e.x), x_rad2deg(e.y), x_rad2deg(e.z)));
        }
    } else {
        const quaternion& q = this->GetQuat();
        if (!(q == quaternion())) {
            cmd = ps->GetCmd(this, 'SQUT');
            cmd->In()->SetF(q.x);
            cmd->In()->SetF(q.y);
            cmd->In()->SetF(q.z);
            cmd->In()->SetF(q.w);
            ps->PutCmd(cmd);
        }
    }
    // Scale is compared with (1, 1, 1), its identity value, and not with zero.
    if (!(this->GetScale() == vector3(1.0f, 1.0f, 1.0f))) PutVector(ps, this, 'SSCL', this->GetScale());
    // A pivot is written only when one has been set and it is not at the origin.
    if (this->HasRotatePivot() && !(this->GetRotatePivot() == zero)) {
        PutVector(ps, this, 'SRTP', this->GetRotatePivot());
    }
    if (this->HasScalePivot() && !(this->GetScalePivot() == zero)) {
        PutVector(ps, this, 'SSCP', this->GetScalePivot());
    }
    return true;
}
