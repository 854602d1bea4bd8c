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
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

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
    xRoot* rs = ks->New("xresourceserver", "/sys/servers/resource");
    xRoot* input = ks->New("xinputserver", "/sys/servers/input");
    xRoot* vars = ks->New("xvariableserver", "/sys/servers/variable");
    xD3D9Server* gfx = static_cast<xD3D9Server*>(ks->New("xd3d9server", "/sys/servers/gfx"));
    // Shadows shown, with no volumes: the darkening pass draws its quad.
    xShadowServer* shadow = static_cast<xShadowServer*>(ks->New("xshadowserver", "/sys/servers/shadow"));
    shadow->SetShowShadows(shadows);
    ks->AddPackage(x_addscenepackage);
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
        for (auto& rc : contexts) rc->GetRootNode()->RenderContextDestroyed(rc.get());
        contexts.clear();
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
