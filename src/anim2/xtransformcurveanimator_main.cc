//------------------------------------------------------------------------------
//  xTransformCurveAnimator: curves of an animation group into a transform
//  node.
//------------------------------------------------------------------------------
#include "anim2/xtransformcurveanimator.h"
#include "anim2/xanimationserver.h"
#include "scene/xtransformnode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"

X_IMPLEMENT_CLASS(xTransformCurveAnimator, "xanimator");

// The animation server is named by path and resolved only when LoadAnimation runs.
xTransformCurveAnimator::xTransformCurveAnimator() : animationGroup(0), refAnimServer("/sys/servers/anim") {}

xTransformCurveAnimator::~xTransformCurveAnimator()
{
    this->ReleaseAnimation();
}

int xTransformCurveAnimator::GetAnimatorType()
{
    return Transform;
}

// The reference is cleared before Release, so refAnimation never holds the released pointer. With
// no animation held, the call does nothing.
void xTransformCurveAnimator::ReleaseAnimation()
{
    if (xAnimation* anim = this->refAnimation.get_unsafe()) {
        this->refAnimation.Invalidate();
        anim->Release();
    }
}

// Clearing resourcesValid is what makes the next Animate call LoadResources again.
void xTransformCurveAnimator::SetAnimation(const char* name)
{
    x_assert(name);
    this->ReleaseAnimation();
    this->animationName = name;
    // The next render loads the animation of the new name.
    this->resourcesValid = false;
}

// An empty name counts as success with nothing loaded. Only a null result from xLoadNamedAnimation
// gives false.
bool xTransformCurveAnimator::LoadAnimation()
{
    if (this->refAnimation.isvalid()) return true;
    if (this->animationName.IsEmpty()) return true;
    xAnimation* anim = xLoadNamedAnimation(this->refAnimServer.TryResolve(), this->animationName, "xTransformCurveAnimator");
    if (!anim) return false;
    this->refAnimation = anim;
    return true;
}

bool xTransformCurveAnimator::LoadResources()
{
    // A failed load is reported once: the animator stays valid and leaves
    // its node alone until a new name is set.
    this->LoadAnimation();
    // Marking the resources valid even after a failed load is what keeps Animate from retrying;
    // this method returns true on every path.
    this->resourcesValid = true;
    return true;
}

void xTransformCurveAnimator::UnloadResources()
{
    this->ReleaseAnimation();
    // Clearing the flag makes the next Animate load the animation again.
    this->resourcesValid = false;
}

void xTransformCurveAnimator::Animate(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert(sceneNode && sceneNode->IsA("xtransformnode"));
    x_assert(renderContext);
    if (!this->resourcesValid) this->LoadResources();
    xAnimation* anim = this->refAnimation.get_unsafe();
    // No animation, or one the resource server unloaded since: the node
    // keeps what it has.
    if (!anim || !anim->IsLoaded()) return;
    const float t = this->GetChannelTimeOrZero(sceneNode, renderContext, "xTransformCurveAnimator");
    // The group must exist and hold at least 3 curves. The check runs on every call, so a bad
    // group warns once per frame.
    if (this->animationGroup < 0 || this->animationGroup >= anim->GetNumGroups() ||
        anim->GetGroupAt(this->animationGroup).GetNumCurves() < 3) {
        x_printf("Warning: xTransformCurveAnimator '%s': animation '%s' has no group %d of 3 curves\n",
                 this->GetName(), this->animationName.Get(), this->animationGroup);
        return;
    }
    vector4 keys[3];
    // Curve 0 is read as position, curve 1 as a quaternion in x, y, z, w order, and curve 2 as
    // scale. Curves beyond the third are ignored.
    anim->SampleCurves(t, this->animationGroup, 0, 3, keys);
    auto* node = static_cast<xTransformNode*>(sceneNode);
    node->SetPosition(vector3(keys[0].x, keys[0].y, keys[0].z));
    node->SetQuat(quaternion(keys[1].x, keys[1].y, keys[1].z, keys[1].w));
    node->SetScale(vector3(keys[2].x, keys[2].y, keys[2].z));
}

// The name is written before the group; on load the two replay through the commands registered
// under 'SANI' and 'SAGR'.
bool xTransformCurveAnimator::SaveCmds(xPersistServer* ps)
{
    if (!xAnimator::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SANI');
    cmd->In()->SetS(this->animationName.Get());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SAGR');
    cmd->In()->SetI(this->animationGroup);
    ps->PutCmd(cmd);
    return true;
}
