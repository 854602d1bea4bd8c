//------------------------------------------------------------------------------
//  The recording scene server.
//------------------------------------------------------------------------------
#include "gameutil/recordingscene.h"
#include "kernel/xkernelserver.h"
#include "scene/xscenepackage.h"

// Registered without script commands; the second name is the class each registered class derives
// from.
X_IMPLEMENT_CLASS_NOCMDS(RecordingSceneServer, "xsceneserver");
X_IMPLEMENT_CLASS_NOCMDS(CountingNode, "xtransformnode");

RecordingSceneServer* RecordingSceneServer::Install(xKernelServer* ks)
{
    // The scene package is added only when its base class is still unknown, so Install can run
    // again in the same kernel.
    if (!ks->FindClass("xsceneserver")) x_addscenepackage(ks);
    // Both test classes are registered together, keyed on the server's name alone.
    if (!ks->FindClass("recordingsceneserver")) {
        X_ADD_MODULE(ks, RecordingSceneServer, "recordingsceneserver");
        X_ADD_MODULE(ks, CountingNode, "countingnode");
    }
    // The cast assumes the kernel made the registered class at that path.
    return static_cast<RecordingSceneServer*>(ks->New("recordingsceneserver", "/sys/servers/scene"));
}

void RecordingSceneServer::Attach(xRenderContext* renderContext)
{
    x_assert(renderContext);
    x_assert(renderContext->GetRootNode());
    // The transform and overrides are copied at the attach, so later changes to the context leave
    // the record as it was; the context pointer is only kept, not owned.
    this->attached.push_back({renderContext, renderContext->GetRootNode(), renderContext->GetTransform(),
                              renderContext->GetShaderOverrides()});
}

int RecordingSceneServer::CountFor(const xSceneNode* node) const
{
    int n = 0;
    // A context attached twice with the same root counts twice; since a null root is asserted
    // away, a null node counts zero.
    for (const Attached& a : this->attached) n += (a.root == node) ? 1 : 0;
    return n;
}

void CountingNode::RenderContextCreated(xRenderContext* renderContext)
{
    // Counted before the base class handles the context.
    this->contextsCreated++;
    xTransformNode::RenderContextCreated(renderContext);
}
