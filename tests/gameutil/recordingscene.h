#ifndef TEST_RECORDINGSCENE_H
#define TEST_RECORDINGSCENE_H
//------------------------------------------------------------------------------
//  A scene server that records the render contexts attached to it (with
//  the root node, transform and overrides each had then) instead of collecting a
//  frame, and a transform node that counts the render contexts introduced
//  to it. Installed at "/sys/servers/scene".
//------------------------------------------------------------------------------
#include "scene/xsceneserver.h"
#include "scene/xtransformnode.h"
#include "scene/xrendercontext.h"
#include <vector>

class xKernelServer;

class RecordingSceneServer : public xSceneServer {
public:
    struct Attached {
        xRenderContext* context;
        xSceneNode* root;
        matrix44 transform;
        // The shader overrides as they were at the attach: one object may
        // be attached several times a frame in different colours.
        xShaderParams overrides;
    };
    // Registers the classes it needs ("recordingsceneserver" and
    // "countingnode"), makes the server.
    static RecordingSceneServer* Install(xKernelServer* ks);

    void Attach(xRenderContext* renderContext) override;
    // The attached contexts whose root is the node.
    int CountFor(const xSceneNode* node) const;

    std::vector<Attached> attached;
};

class CountingNode : public xTransformNode {
public:
    void RenderContextCreated(xRenderContext* renderContext) override;
    int contextsCreated = 0;
};

#endif
