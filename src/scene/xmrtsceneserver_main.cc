//------------------------------------------------------------------------------
//  xMRTSceneServer: the frame drawn through the render path.
//------------------------------------------------------------------------------
#include "scene/xmrtsceneserver.h"
#include "scene/xscenenode.h"
#include "scene/xrendercontext.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"
#include <cstring>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(xMRTSceneServer, "xsceneserver");

xMRTSceneServer::xMRTSceneServer()
    : refShadowServer("/sys/servers/shadow"),
      sceneInstanceGroups("sceneInstanceGroups", xArg::Int),
      sceneInstances("sceneInstances", xArg::Int),
      sceneBegun(false)
{
}

xMRTSceneServer::~xMRTSceneServer() {}

bool xMRTSceneServer::Open()
{
    // Its failures end the program.
    xSceneServer::Open();
    return true;
}

bool xMRTSceneServer::BeginScene(const matrix44& camera)
{
    xSceneServer::BeginScene(camera);
    this->sceneInstanceGroups->SetI(0);
    this->sceneInstances->SetI(0);
    return this->inBeginScene;
}

void xMRTSceneServer::RenderScene()
{
    this->ValidateNodeResources();
    // The shader for "colr" decides the bucket, whatever codes the phases
    // carry.
    this->SplitNodes(x_strtofourcc("colr"));
    this->SortNodes();
    this->DoRenderPath();
    // Left open: the rest of the frame (queued text, debug drawing) goes
    // into it, and PresentScene closes it.
    this->sceneBegun = xGfxServer2::Instance()->BeginScene();
}

void xMRTSceneServer::DoRenderPath()
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    for (int g : this->lightArray) {
        const Group& group = this->groupArray[g];
        group.sceneNode->RenderLight(this, group.renderContext, group.modelTransform);
    }

    xRenderPath2& rp = this->renderPath;
    const int numPasses = rp.Begin();
    // Whether the stencil is known to hold nothing but the 0 of a pass's
    // clear (of the target named): no shadow volume went in since.
    bool stencilEmpty = false;
    const char* clearedTarget = nullptr;
    for (int p = 0; p < numPasses; p++) {
        xRpPass& pass = rp.GetPass(p);
        if (pass.drawShadowVolumes) {
            // The pass's own target, clear, shader and GUI do not apply.
            if (this->RenderShadow() > 0) stencilEmpty = false;
            continue;
        }
        const char* target = pass.renderTargetName.IsEmpty() ? "" : pass.renderTargetName.Get();
        // Nothing in the stencil to darken: a whole screen of pixels tested
        // for nothing (a software renderer's cost).
        if (pass.shadowEnabledCondition && stencilEmpty && 0 == strcmp(target, clearedTarget)) continue;
        if ((pass.clearFlags & xGfxServer2::StencilBuffer) && 0 == pass.clearStencil) {
            stencilEmpty = true;
            clearedTarget = target;
        }
        const int numPhases = pass.Begin(&rp);
        for (int f = 0; f < numPhases; f++) {
            xRpPhase& phase = pass.GetPhase(f);
            const uint32_t fourcc = phase.GetFourCC();
            const int numSequences = phase.Begin();
            for (int s = 0; s < numSequences; s++) {
                xShader2* shader = phase.GetSequence(s).GetShader();
                x_assert(shader);
                const int b = shader->GetShaderIndex();
                x_assert(b >= 0 && b < NumBuckets);
                const std::vector<int>& bucket = this->shaderBuckets[b];
                if (bucket.empty()) continue;
                const int numShaderPasses = shader->Begin(false);
                for (int sp = 0; sp < numShaderPasses; sp++) {
                    shader->BeginPass(sp);
                    const xSceneNode* prevNode = nullptr;
                    bool applied = false;
                    for (int g : bucket) {
                        const Group& group = this->groupArray[g];
                        xSceneNode* node = group.sceneNode;
                        if (node != prevNode) {
                            applied = node->ApplyShader(fourcc, this);
                            node->ApplyGeometry(this);
                            this->Count(this->sceneInstanceGroups);
                            prevNode = node;
                        }
                        // A node without a shader for the phase's code would
                        // draw with whatever shader was set before.
                        if (!applied) continue;

                        gfx->SetTransform(xGfxServer2::Model, group.modelTransform);
                        node->RenderShader(fourcc, this, group.renderContext);
                        node->RenderGeometry(this, group.renderContext);
                        this->Count(this->sceneInstances);
                        // An instance's overrides are its own: a value its
                        // material leaves to the effect would otherwise stay
                        // in the shared shader and colour every later draw
                        // (a red preview piece tinting the whole level).
                        const xShaderParams& overrides = group.renderContext->GetShaderOverrides();
                        xShader2* drawnWith = gfx->GetShader();
                        for (int i = 0; drawnWith && i < overrides.GetNumValidParams(); i++) {
                            drawnWith->ResetParameter(overrides.GetParamByIndex(i));
                        }
                    }
                    shader->EndPass();
                }
                shader->End();
            }
            phase.End();
        }
        pass.End();
    }
    rp.End();
}

int xMRTSceneServer::RenderShadow()
{
    xShadowServer* shadowServer = this->refShadowServer.Get();
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!gfx->BeginScene()) return 0;
    int drawn = 0;
    if (!this->lightArray.empty() && shadowServer->BeginScene()) {
        // Only the first light casts shadows.
        const Group& light = this->groupArray[this->lightArray[0]];
        light.sceneNode->RenderLight(this, light.renderContext, light.modelTransform);
        int type = 0;
        if (gfx->GetLights().Size() > 0) type = gfx->GetLights()[gfx->GetLights().Size() - 1].type;
        const matrix44& l = gfx->GetTransform(xGfxServer2::Light);
        shadowServer->BeginLight(type, vector3(l.m[3][0], l.m[3][1], l.m[3][2]));
        for (int g : this->shadowArray) {
            const Group& group = this->groupArray[g];
            group.sceneNode->RenderShadowVolume(this, group.renderContext, group.modelTransform);
            this->Count(this->sceneInstances);
            drawn++;
        }
        shadowServer->EndLight();
        shadowServer->EndScene();
    }
    gfx->EndScene();
    return drawn;
}

bool xMRTSceneServer::PresentScene()
{
    if (!this->sceneBegun) return false;
    xGfxServer2* gfx = xGfxServer2::Instance();
    gfx->DrawQueuedText();
    gfx->EndScene();
    gfx->PresentScene();
    // The scene is closed now; a second call must not end it again.
    this->sceneBegun = false;
    return true;
}
