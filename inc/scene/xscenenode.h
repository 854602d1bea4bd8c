#ifndef X_SCENENODE_H
#define X_SCENENODE_H
//------------------------------------------------------------------------------
//  xSceneNode (class "xscenenode"): the base of every node of a scene and of
//  the animators. A scene is a subtree of scene nodes, loaded once and
//  rendered through any number of render contexts. The base fixes the
//  protocol with the scene server: every operation below has a neutral
//  default that the node kinds override.
//
//  The node keeps its animators as paths (relative to the node), resolved
//  on first use; Animate runs those of one type. The animators themselves
//  answer GetAnimatorType and Animate(node, context); a plain node is no
//  animator (type 0, which nobody requests).
//
//  Resources are loaded lazily or by "loadresources" and unloaded by the
//  release that deletes the node, never by the destructor.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/bbox.h"
#include "mathlib/matrix.h"
#include "resource/xinstancestream.h"
#include <memory>
#include <vector>

class xSceneServer;
class xRenderContext;

class xSceneNode : public xRoot {
public:
    enum AnimatorType {
        InvalidType = 0,
        Transform = 1,
        Shader = 2,
        BlendShape = 3,
    };
    enum { MinRenderPri = -127, MaxRenderPri = 127 };

    xSceneNode();
    ~xSceneNode() override;
    // The release that deletes the node unloads its resources first.
    bool Release() override;
    bool SaveCmds(xPersistServer* ps) override;

    virtual bool LoadResources();
    virtual void UnloadResources();
    // Walk the children in order. Destroyed also frees this node's local
    // variables in the context; overrides call the base.
    virtual void RenderContextCreated(xRenderContext* renderContext);
    virtual void RenderContextDestroyed(xRenderContext* renderContext);
    virtual void Attach(xSceneServer* sceneServer, xRenderContext* renderContext);
    virtual bool HasTransform();
    virtual bool HasGeometry();
    virtual bool HasShader(uint32_t fourcc);
    virtual bool HasLight();
    virtual bool HasShadow();
    virtual bool RenderTransform(xSceneServer* sceneServer, xRenderContext* renderContext,
                                 const matrix44& parentMatrix);
    virtual bool ApplyGeometry(xSceneServer* sceneServer);
    virtual bool RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext);
    virtual bool ApplyShader(uint32_t fourcc, xSceneServer* sceneServer);
    virtual bool RenderShader(uint32_t fourcc, xSceneServer* sceneServer, xRenderContext* renderContext);
    virtual bool RenderLight(xSceneServer* sceneServer, xRenderContext* renderContext, const matrix44& lightMatrix);
    virtual bool ApplyShadow(xSceneServer* sceneServer);
    virtual bool RenderShadow(xSceneServer* sceneServer, xRenderContext* renderContext);
    // A shadow caster's volume for the current light, drawn by the scene
    // server between the shadow server's BeginLight and EndLight; false
    // (nothing drawn) here.
    virtual bool RenderShadowVolume(xSceneServer* sceneServer, xRenderContext* renderContext,
                                    const matrix44& modelMatrix);
    virtual void BuildInstanceDeclaration(xInstanceStream::Declaration& decl);

    // The animator side: its type, and its work on a node.
    virtual int GetAnimatorType();
    virtual void Animate(xSceneNode* sceneNode, xRenderContext* renderContext);

    // Runs the node's animators of one type, in list order.
    void Animate(int animatorType, xRenderContext* renderContext);
    void AddAnimator(const char* relPath);
    int GetNumAnimators() const { return (int)this->animators.size(); }
    // The path at the index (in range); null for none.
    const char* GetAnimatorAt(int index) const;

    void SetLocalBox(const bbox3& box) { this->localBox = box; }
    const bbox3& GetLocalBox() const { return this->localBox; }
    void SetRenderPri(int pri);
    int GetRenderPri() const { return this->renderPri; }
    bool AreResourcesValid() const { return this->resourcesValid; }
    // Loads every node of the subtree whose resources are not valid,
    // parent before children.
    void PreloadResources();

protected:
    bbox3 localBox;
    // By pointer: a resolved reference links itself into its target.
    std::vector<std::unique_ptr<xAutoRef<xRoot>>> animators;
    int renderPri;
    bool resourcesValid;
};

#endif
