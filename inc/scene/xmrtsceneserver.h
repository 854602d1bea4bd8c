#ifndef X_MRTSCENESERVER_H
#define X_MRTSCENESERVER_H
//------------------------------------------------------------------------------
//  xMRTSceneServer (class "xmrtsceneserver", at "/sys/servers/scene"): the
//  scene server that draws the collected frame through the render path:
//  lights first; then pass by pass, phase by phase and sequence by
//  sequence, the sorted bucket of each sequence's shader, binding a node's
//  shader and geometry only when the node changes; the shadow-volume pass
//  through the shadow server (only the first light casts shadows). A pass
//  that darkens the shadowed pixels (shadowEnabledCondition) is left out
//  when an earlier pass of the frame cleared its target's stencil to 0 and
//  no shadow volume was drawn since: its quad would change no pixel. The
//  graphics scene is left open after RenderScene for later drawing of the
//  frame; PresentScene closes and presents it.
//
//  Two watched counters, "sceneInstanceGroups" (node changes) and
//  "sceneInstances" (shapes and shadow volumes drawn), restart at 0 with
//  every BeginScene.
//
//  Sequence shaders are numbered at the render path's first Begin, which
//  comes after the first frame's buckets were filled: shapes draw from the
//  second frame on.
//------------------------------------------------------------------------------
#include "scene/xsceneserver.h"
#include "shadow/xshadowserver.h"
#include "kernel/xenv.h"

class xMRTSceneServer : public xSceneServer {
public:
    xMRTSceneServer();
    ~xMRTSceneServer() override;
    bool Open() override;
    bool BeginScene(const matrix44& camera) override;
    void RenderScene() override;
    // False, presenting nothing, when RenderScene could not begin the
    // graphics scene.
    bool PresentScene() override;

    int GetSceneInstanceGroups() { return this->sceneInstanceGroups->GetI(); }
    int GetSceneInstances() { return this->sceneInstances->GetI(); }
    bool IsSceneBegun() const { return this->sceneBegun; }

private:
    void DoRenderPath();
    // The number of shadow volumes drawn.
    int RenderShadow();
    void Count(xWatched& w) { w->SetI(w->GetI() + 1); }

    xAutoRef<xShadowServer> refShadowServer;
    xWatched sceneInstanceGroups;
    xWatched sceneInstances;
    bool sceneBegun;
};

#endif
