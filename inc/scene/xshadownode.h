#ifndef X_SHADOWNODE_H
#define X_SHADOWNODE_H
//------------------------------------------------------------------------------
//  xShadowNode (class "xshadownode"): the shadow of a rigid mesh. It names
//  a mesh file with edges and a group; when the scene server renders the
//  shadow volumes of a light, the node's static caster (shared by every
//  node naming the same file) writes the volume of that group under the
//  model matrix the server hands over.
//
//  Small objects (a local box diagonal below 3) cast only within 50 units
//  of the camera. A node without a mesh name casts nothing; a mesh file
//  that does not exist is reported and casts nothing. The local box, when
//  none was set, is the group's box.
//------------------------------------------------------------------------------
#include "scene/xtransformnode.h"
#include "util/xstring.h"
#include "shadow/xshadowcaster.h"


class xShadowNode : public xTransformNode {
public:
    xShadowNode();
    ~xShadowNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    bool HasShadow() override;
    bool ApplyShadow(xSceneServer* sceneServer) override;
    bool RenderShadowVolume(xSceneServer* sceneServer, xRenderContext* renderContext,
                            const matrix44& modelMatrix) override;

    // Gives back the caster; the new one loads with the next resource check.
    void SetMesh(const char* name);
    // Null when none is set.
    const char* GetMesh() const { return this->meshName.IsEmpty() ? nullptr : this->meshName.Get(); }
    void SetGroupIndex(int i) { this->groupIndex = i; }
    int GetGroupIndex() const { return this->groupIndex; }
    xShadowCaster* GetShadowCaster() const { return this->refShadowCaster.get_unsafe(); }

    // Objects smaller than this (box diagonal) cast only within
    // SmallCastDistance of the camera.
    static constexpr float SmallDiagonal = 3.0f;
    static constexpr float SmallCastDistance = 50.0f;

    // The shared caster of a type and mesh file, loaded; null (reported)
    // when the file does not exist. Shared with the skinned shadow node.
    static xShadowCaster* LoadCaster(int casterType, const xString& meshName, const char* nodeClass);
    static void ReleaseCaster(xRef<xShadowCaster>& ref);
    // The camera position: the translation of the inverse view.
    static vector3 CameraPosition();

private:
    xString meshName;
    int groupIndex;
    xRef<xShadowCaster> refShadowCaster;
};

#endif
