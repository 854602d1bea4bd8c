//------------------------------------------------------------------------------
//  xShadowNode: a rigid mesh's shadow volume through its shared caster.
//------------------------------------------------------------------------------
#include "scene/xshadownode.h"
#include "shadow/xshadowcaster.h"
#include "shadow/xshadowserver.h"
#include "gfx2/xgfxserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xpersistserver.h"

X_IMPLEMENT_CLASS(xShadowNode, "xtransformnode");

// A new node uses group 0 and has no caster until LoadResources runs.
xShadowNode::xShadowNode() : groupIndex(0) {}

xShadowNode::~xShadowNode()
{
    // Whatever caster the node still holds is released here.
    ReleaseCaster(this->refShadowCaster);
}

xShadowCaster* xShadowNode::LoadCaster(int casterType, const xString& meshName, const char* nodeClass)
{
    // No name: nothing to cast (an unnamed caster could never load).
    if (meshName.IsEmpty()) return nullptr;
    // With no shadow server the node gets no caster and then casts nothing.
    if (!xShadowServer::HasInstance()) return nullptr;
    // The caster is requested by mesh name and may come back already loaded, so loading happens
    // only when IsLoaded is false.
    xShadowCaster* caster = xShadowServer::Instance()->NewShadowCaster(casterType, meshName.Get());
    x_assert2(caster, "shadowCaster");
    if (!caster->IsLoaded()) {
        caster->SetFilename(meshName);
        // The caster's reader ends the program on a missing file; the name
        // comes from a scene file.
        if (!xKernelServer::Instance()->GetFileServer()->FileExists(meshName.Get())) {
            x_printf("%s: Error loading shadow mesh '%s'\n", nodeClass, meshName.Get());
            // The failed caster's reference is released, so the node keeps nothing for a missing
            // file.
            caster->Release();
            return nullptr;
        }
        bool shadowCasterLoaded = caster->Load();
        x_assert2(shadowCasterLoaded, "shadowCasterLoaded");
    }
    return caster;
}

void xShadowNode::ReleaseCaster(xRef<xShadowCaster>& ref)
{
    // The reference is cleared before the caster is released, so ref never points at a released
    // caster; an empty ref does nothing.
    if (xShadowCaster* caster = ref.get_unsafe()) {
        ref.Invalidate();
        caster->Release();
    }
}

vector3 xShadowNode::CameraPosition()
{
    const matrix44& invView = xGfxServer2::Instance()->GetTransform(xGfxServer2::InvView);
    // The translation row of the inverse view matrix is the camera position in world space.
    return vector3(invView.m[3][0], invView.m[3][1], invView.m[3][2]);
}

void xShadowNode::SetMesh(const char* name)
{
    x_assert(name);
    ReleaseCaster(this->refShadowCaster);
    if (!(this->meshName == name)) this->meshName = name;
    // The caster of the new name loads at the next resource check.
    this->resourcesValid = false;
}

bool xShadowNode::LoadResources()
{
    if (!xTransformNode::LoadResources()) return false;
    // The caster loads only while the node has none; later calls keep the caster it already holds.
    if (!this->refShadowCaster.isvalid()) {
        xShadowCaster* caster = LoadCaster(xShadowServer::StaticCaster, this->meshName, "xShadowNode");
        if (caster) {
            this->refShadowCaster = caster;
            const bbox3& box = this->localBox;
            // A box with vmin equal to vmax has no extent, so it takes the caster group's bounding
            // box; a box that was set with any extent is kept.
            const bool noBox = box.vmin.x == box.vmax.x && box.vmin.y == box.vmax.y && box.vmin.z == box.vmax.z;
            if (noBox && this->groupIndex >= 0 && this->groupIndex < caster->GetNumGroups()) {
                this->SetLocalBox(caster->GetGroup(this->groupIndex).boundingBox);
            }
        }
    }
    // A mesh that fails to load still returns true; the node then casts no shadow and does not
    // fail the scene.
    return true;
}

void xShadowNode::UnloadResources()
{
    xTransformNode::UnloadResources();
    ReleaseCaster(this->refShadowCaster);
}

bool xShadowNode::HasShadow()
{
    return true;
}

bool xShadowNode::ApplyShadow(xSceneServer*)
{
    xShadowCaster* caster = this->refShadowCaster.get_unsafe();
    // Without a caster there is nothing to apply, and that counts as success.
    return caster ? caster->ApplyShadow() : true;
}

bool xShadowNode::RenderShadowVolume(xSceneServer*, xRenderContext*, const matrix44& modelMatrix)
{
    // This loads the caster lazily after SetMesh has cleared resourcesValid.
    if (!this->resourcesValid) this->LoadResources();
    xShadowCaster* caster = this->refShadowCaster.get_unsafe();
    if (!caster) return true;
    const float diagonal = (this->localBox.vmax - this->localBox.vmin).Length();
    const vector3 d = CameraPosition() - modelMatrix.GetTranslation();
    // Small, distant casters are skipped: both a diagonal under SmallDiagonal and a camera
    // distance over SmallCastDistance must hold, so a large object far away still draws.
    if (diagonal < SmallDiagonal && d.Length() > SmallCastDistance) return true;
    // A group the mesh lacks comes from a scene file.
    if (this->groupIndex < 0 || this->groupIndex >= caster->GetNumGroups()) return true;
    caster->RenderShadow(modelMatrix, this->groupIndex);
    return true;
}

bool xShadowNode::SaveCmds(xPersistServer* ps)
{
    if (!xTransformNode::SaveCmds(ps)) return false;
    // These are written after the base commands, so on load the transform comes first and then
    // mesh and group.
    xCmd* cmd = ps->GetCmd(this, 'SSHM');
    cmd->In()->SetS(this->GetMesh());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SSMG');
    cmd->In()->SetI(this->groupIndex);
    ps->PutCmd(cmd);
    return true;
}
