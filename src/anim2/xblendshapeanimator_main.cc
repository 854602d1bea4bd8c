//------------------------------------------------------------------------------
//  xBlendShapeAnimator: curves of an animation group into a blend shape
//  node's weights.
//------------------------------------------------------------------------------
#include "anim2/xblendshapeanimator.h"
#include "anim2/xanimationserver.h"
#include "scene/xblendshapenode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include <algorithm>

X_IMPLEMENT_CLASS(xBlendShapeAnimator, "xanimator");

// The animation server is named by path and resolved only when LoadAnimation runs. loadFailed
// starts false, so the first Animate tries a load.
xBlendShapeAnimator::xBlendShapeAnimator()
    : animationGroup(0), refAnimServer("/sys/servers/anim"), loadFailed(false)
{
}

xBlendShapeAnimator::~xBlendShapeAnimator()
{
    this->ReleaseAnimation();
}

int xBlendShapeAnimator::GetAnimatorType()
{
    return BlendShape;
}

// The reference is cleared before Release, so refAnimation never holds the released pointer. With
// no animation held, the call does nothing, so it is harmless to repeat.
void xBlendShapeAnimator::ReleaseAnimation()
{
    if (xAnimation* anim = this->refAnimation.get_unsafe()) {
        this->refAnimation.Invalidate();
        anim->Release();
    }
}

// Clearing loadFailed as well lets a new name be tried even if the previous one failed to load.
void xBlendShapeAnimator::SetAnimation(const char* name)
{
    x_assert(name);
    this->ReleaseAnimation();
    this->animationName = name;
    // The next render loads the animation of the new name.
    this->resourcesValid = false;
    this->loadFailed = false;
}

// An empty name returns true with nothing loaded, so an unnamed animator counts as ready and
// Animate then stops at its null check. Only a null result from xLoadNamedAnimation gives false.
bool xBlendShapeAnimator::LoadAnimation()
{
    if (this->refAnimation.isvalid()) return true;
    if (this->animationName.IsEmpty()) return true;
    xAnimation* anim = xLoadNamedAnimation(this->refAnimServer.TryResolve(), this->animationName, "xBlendShapeAnimator");
    if (!anim) return false;
    this->refAnimation = anim;
    return true;
}

// resourcesValid and loadFailed give three states: both false means not tried yet, valid means
// loaded, and failed means Animate will not try again until SetAnimation or UnloadResources clears
// the flag.
bool xBlendShapeAnimator::LoadResources()
{
    if (!this->LoadAnimation()) {
        // Remembered so that every frame does not try and report again.
        this->loadFailed = true;
        this->resourcesValid = false;
        return false;
    }
    this->resourcesValid = true;
    return true;
}

// loadFailed is cleared too, so the next Animate after an unload tries to load again.
void xBlendShapeAnimator::UnloadResources()
{
    this->ReleaseAnimation();
    this->resourcesValid = false;
    this->loadFailed = false;
}

void xBlendShapeAnimator::Animate(xSceneNode* sceneNode, xRenderContext* renderContext)
{
    x_assert(sceneNode && sceneNode->IsA("xblendshapenode"));
    x_assert(renderContext);
    // A load is tried only in the not-yet-tried state.
    if (!this->resourcesValid && !this->loadFailed) this->LoadResources();
    xAnimation* anim = this->refAnimation.get_unsafe();
    // A held animation that reports not loaded is skipped just like a missing one, and the node's
    // weights stay as they were.
    if (!anim || !anim->IsLoaded()) return;
    // This check runs on every call, so a bad group prints its warning once per frame.
    if (this->animationGroup < 0 || this->animationGroup >= anim->GetNumGroups()) {
        x_printf("Warning: xBlendShapeAnimator '%s': animation '%s' has no group %d\n", this->GetName(),
                 this->animationName.Get(), this->animationGroup);
        return;
    }
    const float t = this->GetChannelTimeOrZero(sceneNode, renderContext, "xBlendShapeAnimator");
    // Group 0 names the number of shapes; the sampled group and the node
    // may hold fewer.
    const int n = std::min({ anim->GetGroupAt(0).GetNumCurves(), anim->GetGroupAt(this->animationGroup).GetNumCurves(),
                             (int)MaxShapes });
    // n is zero when either group has no curves, and then no weight is written. With 8 curves in
    // group 0 and 5 in the sampled group, n is 5, unless MaxShapes is smaller.
    if (n <= 0) return;
    // Because n never exceeds MaxShapes, SampleCurves writes only inside this array.
    vector4 keys[MaxShapes];
    anim->SampleCurves(t, this->animationGroup, 0, n, keys);
    auto* node = static_cast<xBlendShapeNode*>(sceneNode);
    // Only the x component of each sampled key becomes a weight. Weights at index n and above keep
    // their previous values.
    for (int i = 0; i < n; i++) node->SetWeightAt(i, keys[i].x);
}

// The name is written before the group, under the codes the command table registers, so loading
// the script replays SetAnimation and then SetAnimationGroup.
bool xBlendShapeAnimator::SaveCmds(xPersistServer* ps)
{
    if (!xAnimator::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SANI');
    cmd->In()->SetS(this->animationName.Get());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SANG');
    cmd->In()->SetI(this->animationGroup);
    ps->PutCmd(cmd);
    return true;
}
