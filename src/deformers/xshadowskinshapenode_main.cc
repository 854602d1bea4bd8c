//------------------------------------------------------------------------------
//  xShadowSkinShapeNode: a skinned mesh's shadow volume.
//------------------------------------------------------------------------------
#include "deformers/xshadowskinshapenode.h"
#include "deformers/xskinanimator.h"
#include "scene/xshadownode.h"
#include "shadow/xshadowcaster.h"
#include "shadow/xshadowserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "character/xcharskeleton.h"

X_IMPLEMENT_CLASS(xShadowSkinShapeNode, "xtransformnode");

// charSkeleton stays null until an animator's Animate hands one in. Until then RenderShadowVolume
// draws nothing for this node.
xShadowSkinShapeNode::xShadowSkinShapeNode() : groupIndex(0), charSkeleton(nullptr) {}

xShadowSkinShapeNode::~xShadowSkinShapeNode()
{
    this->ReleaseShadowCaster();
}

// The reference is cleared before the caster's count is dropped, so it never points at a released
// caster. When no caster is held the call does nothing, which lets the destructor, SetMesh and
// UnloadResources call it unconditionally.
void xShadowSkinShapeNode::ReleaseShadowCaster()
{
    if (xSkinShadowCaster* caster = this->refShadowCaster.get_unsafe()) {
        this->refShadowCaster.Invalidate();
        caster->Release();
    }
}

// The old caster is dropped and resourcesValid is cleared. The next RenderShadowVolume then calls
// LoadResources, which loads a caster under the new name.
void xShadowSkinShapeNode::SetMesh(const char* name)
{
    x_assert(name);
    this->ReleaseShadowCaster();
    if (!(this->meshName == name)) this->meshName = name;
    this->resourcesValid = false;
}

void xShadowSkinShapeNode::SetSkinAnimator(const char* path)
{
    x_assert(path);
    this->refSkinAnimator.Set(path);
}

// The skeleton is passed on only to a caster that is already held. A caster loaded later gets it
// in RenderShadowVolume, just before it renders.
void xShadowSkinShapeNode::SetCharSkeleton(const xCharSkeleton* skel)
{
    x_assert2(skel, "charSkeleton");
    this->charSkeleton = skel;
    if (xSkinShadowCaster* caster = this->refShadowCaster.get_unsafe()) caster->SetCharSkeleton(skel);
}

// If no caster comes back, this returns false and leaves the reference empty. A later call tries
// the load again.
bool xShadowSkinShapeNode::LoadShadowCaster()
{
    if (this->refShadowCaster.isvalid()) return true;
    xShadowCaster* caster = xShadowNode::LoadCaster(xShadowServer::SkinCaster, this->meshName, "xShadowSkinShapeNode");
    if (!caster) return false;
    this->refShadowCaster = static_cast<xSkinShadowCaster*>(caster);
    return true;
}

// The result of LoadShadowCaster is ignored, so a missing mesh still counts as loaded.
// RenderShadowVolume then finds no caster and draws no shadow.
bool xShadowSkinShapeNode::LoadResources()
{
    if (!xTransformNode::LoadResources()) return false;
    this->LoadShadowCaster();
    return true;
}

void xShadowSkinShapeNode::UnloadResources()
{
    xTransformNode::UnloadResources();
    this->ReleaseShadowCaster();
}

bool xShadowSkinShapeNode::HasShadow()
{
    return true;
}

bool xShadowSkinShapeNode::ApplyShadow(xSceneServer*)
{
    return true;
}

bool xShadowSkinShapeNode::RenderShadowVolume(xSceneServer* sceneServer, xRenderContext* renderContext,
                                              const matrix44& modelMatrix)
{
    // Distance is measured from the camera to the model matrix's translation. Nodes at
    // MaxCastDistance or farther return before any loading or animating.
    const vector3 d = xShadowNode::CameraPosition() - modelMatrix.GetTranslation();
    if (d.Length() >= MaxCastDistance) return true;
    x_assert2(sceneServer, "sceneServer");
    x_assert2(renderContext, "renderContext");
    if (!this->resourcesValid) this->LoadResources();

    xKernelServer* ks = xKernelServer::Instance();
    // The animator path is resolved with this node as the current object, so a relative path is
    // taken from here. PopCwd restores the previous one before anything else runs.
    ks->PushCwd(this);
    xRoot* animator = this->refSkinAnimator.TryResolve();
    ks->PopCwd();
    // Animate evaluates the animator for this render context and calls back into SetCharSkeleton
    // on this node. That is how charSkeleton gets set before the checks below.
    if (animator && animator->IsA("xskinanimator")) {
        static_cast<xSkinAnimator*>(animator)->Animate(this, renderContext);
    }
    xSkinShadowCaster* caster = this->refShadowCaster.get_unsafe();
    // No caster (no mesh, or a missing file) or no skeleton yet: no shadow.
    if (!caster || !this->charSkeleton) return true;
    // groupIndex must name one of the caster's groups. For example, a caster with 2 groups accepts
    // 0 and 1, and any other value draws nothing.
    if (this->groupIndex < 0 || this->groupIndex >= caster->GetNumGroups()) return true;
    if (!this->SkeletonFitsCaster(caster)) return true;
    // The caster may have been loaded after the skeleton arrived.
    caster->SetCharSkeleton(this->charSkeleton);
    caster->RenderShadow(modelMatrix, this->groupIndex);
    return true;
}

// The result is cached per caster pointer and per joint count, so the per-vertex scan reruns only
// when one of them changes. Each vertex carries four joint indices, and any index at or above the
// joint count fails the check. For example, with a 20-joint skeleton an index of 20 fails: it is
// logged once, the scan stops and the cached false suppresses the shadow.
bool xShadowSkinShapeNode::SkeletonFitsCaster(xSkinShadowCaster* caster)
{
    const int numJoints = this->charSkeleton->GetNumJoints();
    if (caster == this->checkedCaster && numJoints == this->checkedJoints) return this->skeletonFits;
    // Mesh and skeleton come from different files: a joint index beyond
    // the skeleton would end the program in the caster.
    this->checkedCaster = caster;
    this->checkedJoints = numJoints;
    this->skeletonFits = true;
    for (int v = 0; v < caster->GetNumWeightsAndJIndices() && this->skeletonFits; v++) {
        const xSkinShadowCaster::WeightsAndJIndices& w = caster->GetWeightsAndJIndices(v);
        for (int k = 0; k < 4; k++) {
            if (w.jIndices[k] >= numJoints) {
                x_printf("xShadowSkinShapeNode '%s': mesh '%s' names joint %d, the skeleton has %d\n", this->GetName(),
                         this->meshName.Get(), (int)w.jIndices[k], numJoints);
                this->skeletonFits = false;
                break;
            }
        }
    }
    return this->skeletonFits;
}

// The base class's commands are written first, then the mesh name and then the animator path,
// using the ids that the command file registers.
bool xShadowSkinShapeNode::SaveCmds(xPersistServer* ps)
{
    if (!xTransformNode::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SSHM');
    cmd->In()->SetS(this->GetMesh());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SSKA');
    cmd->In()->SetS(this->GetSkinAnimator());
    ps->PutCmd(cmd);
    return true;
}
