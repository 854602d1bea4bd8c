#ifndef X_SHADOWSKINSHAPENODE_H
#define X_SHADOWSKINSHAPENODE_H
//------------------------------------------------------------------------------
//  xShadowSkinShapeNode (class "xshadowskinshapenode"): the shadow of a
//  skinned mesh. It names the mesh file (a mesh with edges, weights and
//  joint indices) and a skin animator; when the scene server renders the
//  shadow volumes it asks the animator for the render context's skeleton,
//  exactly like the skin shape node that draws the visible character, and
//  lets its skinned caster (shared by mesh name) write the volume.
//
//  Characters 20 units or more from the camera cast nothing. A node
//  without a mesh name or without a skeleton casts nothing.
//------------------------------------------------------------------------------
#include "scene/xtransformnode.h"
#include "util/xstring.h"
#include "shadow/xshadowcaster.h"

class xCharSkeleton;

class xShadowSkinShapeNode : public xTransformNode {
public:
    xShadowSkinShapeNode();
    ~xShadowSkinShapeNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasShadow() override;
    bool ApplyShadow(xSceneServer* sceneServer) override;
    bool RenderShadowVolume(xSceneServer* sceneServer, xRenderContext* renderContext,
                            const matrix44& modelMatrix) override;

    // Gives back the caster; the new one loads with the next resource check.
    void SetMesh(const char* name);
    const char* GetMesh() const { return this->meshName.IsEmpty() ? nullptr : this->meshName.Get(); }
    void SetSkinAnimator(const char* path);
    const char* GetSkinAnimator() const { return this->refSkinAnimator.getname(); }
    void SetCharSkeleton(const xCharSkeleton* skel);
    const xCharSkeleton* GetCharSkeleton() const { return this->charSkeleton; }
    xSkinShadowCaster* GetShadowCaster() const { return this->refShadowCaster.get_unsafe(); }

    // Skinned shadows are cast only nearer than this to the camera.
    static constexpr float MaxCastDistance = 20.0f;

private:
    bool LoadShadowCaster();
    void ReleaseShadowCaster();
    // Whether every joint index of the caster's mesh lies in the skeleton.
    bool SkeletonFitsCaster(xSkinShadowCaster* caster);

    xString meshName;
    int groupIndex;
    xRef<xSkinShadowCaster> refShadowCaster;
    xAutoRef<xRoot> refSkinAnimator;
    const xCharSkeleton* charSkeleton;
    const xSkinShadowCaster* checkedCaster = nullptr;
    int checkedJoints = -1;
    bool skeletonFits = false;
};

#endif
