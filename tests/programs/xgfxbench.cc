//------------------------------------------------------------------------------
//  xgfxbench: milliseconds per frame on the offscreen driver at 1024 x 768
//  for a bare clear-and-present frame, the game's render path with an
//  empty scene, and the render path with 1,000 shapes (render contexts of
//  one box shape node, each with its own place and MatDiffuse override,
//  drawn in the "colr" sequence). Each frame ends with a pixel read back,
//  so that the time includes the drawing and not only the queueing of it.
//  The last two are printed as ratios to the first; the goals are at most
//  3 and at most 15.
//
//  The scene case: 4,096 render contexts of one shape node (a terrain's
//  tiles, 64 x 64), the milliseconds per frame that the scene server takes
//  to collect, split and sort them (goal: at most 2), and for the whole
//  frame.
//
//  The particle case: 20 render contexts of one particle shape node, each
//  emitter keeping 500 living particles (100 a second living 5 seconds, in
//  frames of 0.04 s). Milliseconds per frame of the particle work alone
//  (the particle server's trigger, every emitter's update and its vertex
//  writing, without the time the device spends in the emitters' draw
//  calls, which the software rasterizer's vertex stage fills; goal: at
//  most 3), of those draw calls, and of the whole frame.
//
//  Then the GUI frame: the empty render path with a GUI of 20 windows
//  drawing 400 quads of one texture and 200 texts in all, as a ratio to the
//  empty render-path frame (goal at most 3), with its draw calls per frame.
//
//      xgfxbench [--noshadows] [frames]
//
//  The shadow server shows shadows as the game does (the darkening pass
//  draws its quad every frame, the shadow pass begins its streaming
//  buffers); --noshadows switches them off.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/xgfxpackage.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include "input/xinputpackage.h"
#include "variable/xvariablepackage.h"
#include "variable/xvariableserver.h"
#include "shadow/xshadowpackage.h"
#include "shadow/xshadowserver.h"
#include "scene/xscenepackage.h"
#include "scene/xmrtsceneserver.h"
#include "scene/xshapenode.h"
#include "scene/xlightnode.h"
#include "scene/xrendercontext.h"
#include "particle/xparticlepackage.h"
#include "particle/xparticleserver.h"
#include "particle/xparticleshapenode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "gui/xguipackage.h"
#include "gui/xguiserver.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The device, timing its non-indexed draws (the dynamic meshes').
class TimedGfx : public xD3D9Server {
public:
    void DrawInPass(PrimitiveType primType) override
    {
        auto start = std::chrono::steady_clock::now();
        xD3D9Server::DrawInPass(primType);
        drawMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    double drawMs = 0.0;
};

// A widget that draws its share of the GUI frame: 20 quads of the white
// texture in its window's colour and 10 texts.
class GuiBenchWidget : public xGuiWidget {
public:
    bool Render() override
    {
        if (!this->IsShown()) return false;
        xGuiServer* gui = xGuiServer::Instance();
        const xGuiRect r = this->GetScreenSpaceRect();
        const float w = r.Width() / 20.0f;
        for (int i = 0; i < 20; i++) {
            const xGuiRect q(r.left + i * w, r.top, r.left + (i + 1) * w, r.top + r.Height() * 0.5f);
            gui->DrawTexture(q, xGuiRect(0, 0, 1, 1), vector4(0.8f, 0.9f, 1, 1), texture);
        }
        for (int i = 0; i < 10; i++) {
            const float y = r.top + r.Height() * (0.5f + 0.05f * i);
            gui->DrawText("Florantis 1234", vector4(0, 0, 0, 1), xGuiRect(r.left, y, r.right, y + 0.02f), 8);
        }
        return true;
    }
    static xTexture2* texture;
};
xTexture2* GuiBenchWidget::texture = nullptr;

// The best of five runs of `frames` frames, in milliseconds per frame.
double Measure(int frames, const std::function<void()>& frame)
{
    for (int i = 0; i < 10; i++) frame();
    double best = 1e30;
    for (int run = 0; run < 5; run++) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; i++) frame();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms / frames < best) best = ms / frames;
    }
    return best;
}

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(GuiBenchWidget, "xguiwidget");
X_IMPLEMENT_CLASS_NOCMDS(TimedGfx, "xd3d9server");

int main(int argc, char** argv)
{
    int argi = 1;
    bool shadows = true;
    if (argi < argc && 0 == strcmp(argv[argi], "--noshadows")) {
        shadows = false;
        argi++;
    }
    int frames = (argi < argc) ? atoi(argv[argi++]) : 50;
    if (frames < 1 || argi < argc) {
        fprintf(stderr, "usage: xgfxbench [--noshadows] [frames]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    xKernelServer* ks = new xKernelServer;
    ks->AddPackage(x_addresourcepackage);
    ks->AddPackage(x_addgfxpackage);
    ks->AddPackage(x_addinputpackage);
    ks->AddPackage(x_addvariablepackage);
    ks->AddPackage(x_addshadowpackage);
    ks->AddPackage(x_addguipackage);
    X_ADD_MODULE(ks, GuiBenchWidget, "guibenchwidget");
    X_ADD_MODULE(ks, TimedGfx, "timedgfx");
    xRoot* rs = ks->New("xresourceserver", "/sys/servers/resource");
    xRoot* input = ks->New("xinputserver", "/sys/servers/input");
    xRoot* vars = ks->New("xvariableserver", "/sys/servers/variable");
    TimedGfx* gfx = static_cast<TimedGfx*>(ks->New("timedgfx", "/sys/servers/gfx"));
    // Shadows shown, with no volumes: the darkening pass draws its quad.
    xShadowServer* shadow = static_cast<xShadowServer*>(ks->New("xshadowserver", "/sys/servers/shadow"));
    shadow->SetShowShadows(shadows);
    ks->AddPackage(x_addscenepackage);
    ks->AddPackage(x_addparticlepackage);
    ks->GetFileServer()->SetAssign("data", "home:data");
    ks->GetFileServer()->SetAssign("meshes", "home:export/meshes");
    ks->GetFileServer()->SetAssign("textures", "home:export/textures");

    xDisplayMode2 mode;
    mode.SetWindowTitle("xgfxbench");
    mode.SetWidth(1024);
    mode.SetHeight(768);
    gfx->SetDisplayMode(mode);
    {
        auto* scene = static_cast<xMRTSceneServer*>(ks->New("xmrtsceneserver", "/sys/servers/scene"));
        scene->SetRenderPathFilename("data:shaders/dx7_renderpath.xml");
        scene->Open();
        const xFourCC colr = xMaterialNode::StringToFourCC("colr");
        auto* box = static_cast<xShapeNode*>(ks->New("xshapenode", "/usr/box"));
        box->SetMesh("meshes:test/cube.xvx2");
        box->SetShader(colr, "shaders:default.fx");
        box->SetTexture(xShaderState::DiffMap0, "textures:test/checker.png");
        box->SetScale(vector3(0.5f, 0.5f, 0.5f));
        auto* tile = static_cast<xShapeNode*>(ks->New("xshapenode", "/usr/tile"));
        tile->SetMesh("meshes:test/quad.xvx2");
        tile->SetShader(colr, "shaders:plain.fx");
        tile->SetEuler(vector3(-1.5707964f, 0.0f, 0.0f));
        tile->SetScale(vector3(5.0f, 5.0f, 5.0f));
        auto* light = static_cast<xLightNode*>(ks->New("xlightnode", "/usr/light"));
        light->SetPosition(vector3(0.0f, 100.0f, 0.0f));
        light->SetVector(xShaderState::LightAmbient, vector4(0.2f, 0.2f, 0.2f, 1.0f));

        std::vector<std::unique_ptr<xRenderContext>> contexts;
        auto context = [&](xSceneNode* root, const vector3& at) {
            contexts.push_back(std::make_unique<xRenderContext>());
            contexts.back()->SetRootNode(root);
            matrix44 m;
            m.SetTranslation(at);
            contexts.back()->SetTransform(m);
            root->RenderContextCreated(contexts.back().get());
            return contexts.back().get();
        };
        std::vector<xRenderContext*> lights = {context(light, vector3())};
        std::vector<xRenderContext*> boxes;
        for (int i = 0; i < 1000; i++) {
            vector3 at((float)(i % 40) * 1.5f - 30.0f, (float)((i / 40) % 25) * 1.5f, -(float)(i / 1000) * 1.5f);
            xRenderContext* rc = context(box, at);
            xShaderArg colour;
            colour.SetFloat4({(float)(i % 7) / 7.0f, (float)(i % 11) / 11.0f, (float)(i % 13) / 13.0f, 1.0f});
            rc->GetShaderOverrides().SetArg(xShaderState::MatDiffuse, colour);
            boxes.push_back(rc);
        }
        std::vector<xRenderContext*> tiles;
        for (int i = 0; i < 4096; i++) {
            tiles.push_back(context(tile, vector3((float)(i % 64) * 10.0f - 315.0f, 0.0f, -(float)(i / 64) * 10.0f)));
        }

        matrix44 camera;
        camera.m[3][1] = 20.0f;
        camera.m[3][2] = 60.0f;
        uint8_t rgba[4];
        auto bare = [&]() {
            gfx->BeginScene();
            gfx->Clear(xGfxServer2::AllBuffers, 0.5f, 0.6f, 0.8f, 1.0f, 1.0f, 0);
            gfx->EndScene();
            gfx->PresentScene();
            gfx->ReadBackBufferPixel(512, 384, rgba);
        };
        auto frame = [&](const std::vector<xRenderContext*>& shapes) {
            scene->BeginScene(camera);
            for (xRenderContext* rc : lights) scene->Attach(rc);
            for (xRenderContext* rc : shapes) scene->Attach(rc);
            scene->RenderScene();
            scene->EndScene();
            scene->PresentScene();
            gfx->ReadBackBufferPixel(512, 384, rgba);
        };
        // Collection, split and sort alone, as RenderScene begins them.
        auto collect = [&](const std::vector<xRenderContext*>& shapes) {
            scene->BeginScene(camera);
            for (xRenderContext* rc : lights) scene->Attach(rc);
            for (xRenderContext* rc : shapes) scene->Attach(rc);
            scene->ValidateNodeResources();
            scene->SplitNodes(colr);
            scene->SortNodes();
            scene->EndScene();
        };
        // The first frame numbers the sequence shaders.
        frame(boxes);
        double bareMs = Measure(frames, bare);
        double emptyMs = Measure(frames, [&]() { frame({}); });
        double shapesMs = Measure(frames, [&]() { frame(boxes); });
        const int boxesDrawn = scene->GetSceneInstances();
        double collectMs = Measure(frames, [&]() { collect(tiles); });
        double tilesMs = Measure(frames, [&]() { frame(tiles); });
        printf("xgfxbench: 1024 x 768, offscreen, shadows %s, best of 5 runs of %d frames\n", shadows ? "on" : "off",
               frames);
        printf("  clear and present        %8.3f ms/frame\n", bareMs);
        printf("  render path, empty scene %8.3f ms/frame  %6.2fx  (goal <= 3)%s\n", emptyMs, emptyMs / bareMs,
               emptyMs / bareMs > 3.0 ? "  ABOVE GOAL" : "");
        printf("  render path, 1000 shapes %8.3f ms/frame  %6.2fx  (goal <= 15)%s\n", shapesMs, shapesMs / bareMs,
               shapesMs / bareMs > 15.0 ? "  ABOVE GOAL" : "");
        printf("  shapes drawn per frame   %d\n", boxesDrawn);
        printf("  4096 tiles: collect, split and sort %8.3f ms/frame  (goal <= 2)%s\n", collectMs,
               collectMs > 2.0 ? "  ABOVE GOAL" : "");
        printf("  4096 tiles: whole frame             %8.3f ms/frame\n", tilesMs);
        printf("  tiles drawn per frame    %d\n", scene->GetSceneInstances());

        // Particles: 20 emitters of 500 living particles.
        auto* particles = static_cast<xParticleServer*>(ks->New("xparticleserver", "/sys/servers/particle"));
        particles->FillRandomTables(1);
        auto* smoke = static_cast<xParticleShapeNode*>(ks->New("xparticleshapenode", "/usr/smoke"));
        smoke->SetMesh("meshes:test/disc.xvx2");
        smoke->SetShader(colr, "shaders:particle.fx");
        smoke->SetTexture(xShaderState::DiffMap0, "textures:test/softdot.dds");
        smoke->SetActivityDistance(1000.0f);
        smoke->SetSpreadAngle(20.0f);
        auto curve = [](float v) { return EnvelopeCurve(v, v, v, v, 0.2f, 0.8f, 0.0f, 0.0f, 0); };
        smoke->SetCurve(xParticleEmitter::EmissionFrequency, curve(101.0f));
        smoke->SetCurve(xParticleEmitter::ParticleLifeTime, curve(4.95f));
        smoke->SetCurve(xParticleEmitter::ParticleStartVelocity, curve(2.0f));
        smoke->SetCurve(xParticleEmitter::ParticleScale, EnvelopeCurve(0.3f, 0.6f, 1.0f, 1.2f, 0.2f, 0.8f, 0, 0, 0));
        smoke->SetCurve(xParticleEmitter::ParticleAlpha, EnvelopeCurve(0.0f, 0.5f, 0.3f, 0.0f, 0.2f, 0.8f, 0, 0, 0));
        smoke->SetCurve(xParticleEmitter::ParticleRotationVelocity, curve(0.5f));
        smoke->SetCurve(xParticleEmitter::ParticleWeight, curve(-0.2f));
        smoke->SetCurve(xParticleEmitter::ParticleAirResistance, curve(0.5f));
        xVariableServer* varServer = static_cast<xVariableServer*>(vars);
        const xVariable::Handle timeHandle = varServer->GetVariableHandleByName("time");
        const xVariable::Handle windHandle = varServer->GetVariableHandleByName("wind");
        std::vector<xRenderContext*> smokes;
        for (int i = 0; i < 20; i++) {
            xRenderContext* rc = context(smoke, vector3((float)(i % 5) * 12.0f - 24.0f, 0.0f, -(float)(i / 5) * 12.0f));
            rc->GetVariableContext().AddVariable(xVariable(timeHandle, 0.0f));
            rc->GetVariableContext().AddVariable(xVariable(windHandle, vector4(1.0f, 0.0f, 0.0f, 0.5f)));
            smokes.push_back(rc);
        }
        float smokeTime = 0.0f;
        auto advance = [&]() {
            smokeTime += 0.04f;
            for (xRenderContext* rc : smokes) rc->GetVariableContext().GetVariable(timeHandle)->SetFloat(smokeTime);
        };
        auto particleFrame = [&]() {
            advance();
            scene->BeginScene(camera);
            particles->Trigger();
            for (xRenderContext* rc : lights) scene->Attach(rc);
            for (xRenderContext* rc : smokes) scene->Attach(rc);
            scene->RenderScene();
            scene->EndScene();
            scene->PresentScene();
            gfx->ReadBackBufferPixel(512, 384, rgba);
        };
        // Five seconds fill the emitters.
        for (int i = 0; i < 130; i++) particleFrame();
        const int living = particles->GetNumEmitters() > 0
                               ? xParticleServer::PoolSize - particles->GetNumFreeParticles()
                               : 0;
        // The particle work alone, inside the particle effect's pass as the
        // scene server runs it; the frame is drawn after the timed part.
        double workMs = 1e30, drawMs = 0.0;
        xShader2* smokeShader = smoke->FindShaderEntry(colr)->refShader.get_unsafe();
        for (int run = 0; run < 5; run++) {
            double total = 0.0;
            gfx->drawMs = 0.0;
            for (int i = 0; i < frames; i++) {
                advance();
                scene->BeginScene(camera);
                auto start = std::chrono::steady_clock::now();
                particles->Trigger();
                for (xRenderContext* rc : smokes) scene->Attach(rc);
                gfx->BeginScene();
                smokeShader->Begin(false);
                smokeShader->BeginPass(0);
                smoke->ApplyShader(colr, scene);
                for (xRenderContext* rc : smokes) smoke->RenderGeometry(scene, rc);
                smokeShader->EndPass();
                smokeShader->End();
                total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                gfx->EndScene();
                scene->EndScene();
                gfx->PresentScene();
                gfx->ReadBackBufferPixel(512, 384, rgba);
            }
            total -= gfx->drawMs;
            if (total / frames < workMs) {
                workMs = total / frames;
                drawMs = gfx->drawMs / frames;
            }
        }
        double particleMs = Measure(frames, particleFrame);
        printf("  20 emitters, %d particles: particle work %8.3f ms/frame  (goal <= 3)%s\n", living, workMs,
               workMs > 3.0 ? "  ABOVE GOAL" : "");
        printf("  20 emitters: their draw calls       %8.3f ms/frame\n", drawMs);
        printf("  20 emitters: whole frame            %8.3f ms/frame\n", particleMs);

        // The GUI frame: the GUI pass of the same render path draws it.
        xTexture2* white = gfx->NewTexture("white");
        white->SetType(xTexture2::TEXTURE_2D);
        white->SetWidth(2);
        white->SetHeight(2);
        white->SetDepth(1);
        white->SetFormat(xTexture2::A8R8G8B8);
        white->SetUsage(xTexture2::CreateEmpty);
        white->Load();
        xTexture2::LockInfo info;
        if (white->Lock(xTexture2::WriteOnly, 0, info)) {
            memset(info.surfPointer, 0xff, (size_t)info.surfPitch * 2);
            white->Unlock(0);
        }
        xGuiServer* gui = static_cast<xGuiServer*>(ks->New("xguiserver", "/sys/servers/gui"));
        gui->SetRootPath("/gui");
        gui->Open();
        ks->New("xguiwindow", "/gui/root");
        gui->SetRootWindow("root");
        GuiBenchWidget::texture = white;
        for (int i = 0; i < 20; i++) {
            xGuiWidget* win = gui->NewWindow("xguiwindow", true);
            const float x = 0.05f * (i % 5) * 3.0f, y = 0.2f * (i / 5);
            win->SetRect(xGuiRect(x, y, x + 0.14f, y + 0.19f));
            xKernelServer::Instance()->PushCwd(win);
            xGuiWidget* w = static_cast<xGuiWidget*>(ks->New("guibenchwidget", "content"));
            xKernelServer::Instance()->PopCwd();
            w->SetRect(xGuiRect(0, 0, 0.14f, 0.19f));
        }
        double guiMs = Measure(frames, [&]() { frame({}); });
        printf("  render path with the GUI %8.3f ms/frame  %6.2fx of the empty scene  (goal <= 3)%s\n", guiMs,
               guiMs / emptyMs, guiMs / emptyMs > 3.0 ? "  ABOVE GOAL" : "");
        // Each text is drawn at once, one call of its own.
        printf("  GUI draw calls per frame %d (%d quads in %d batches, 200 texts)\n", gui->GetFrameFlushes() + 200,
               gui->GetFrameQuads(), gui->GetFrameFlushes());
        gui->Release();
        white->Release();
        for (auto& rc : contexts) rc->GetRootNode()->RenderContextDestroyed(rc.get());
        contexts.clear();
        particles->Release();
        ks->Lookup("/usr")->Release();
        scene->Close();
        scene->Release();
    }
    shadow->Release();
    gfx->Release();
    vars->Release();
    input->Release();
    rs->Release();
    delete ks;
    return 0;
}
