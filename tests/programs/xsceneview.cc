//------------------------------------------------------------------------------
//  xsceneview [options] FILE...: renders object files through the scene
//  server on the offscreen driver (a test program, not part of the game).
//
//  Opens the variable, resource, animation ("/sys/servers/anim"), graphics
//  ("xd3d9server"), shadow and Tcl servers (the log goes to standard output) and the scene server
//  ("xmrtsceneserver" at "/sys/servers/scene") on
//  "data:shaders/dx7_renderpath.xml", with "data:" at home:data/,
//  "meshes:" at home:export/meshes/ and "textures:" at
//  home:export/textures/, and the particle server at
//  "/sys/servers/particle", triggered after each BeginScene. The files load
//  below "/usr/view", a transform node that is the root of one render
//  context per --at.
//
//    --size WxH         display size (800x600)
//    --at X,Y,Z         a render context placed there (repeatable; default
//                       one at the origin)
//    --step S           the contexts' float "time" is (frame - 1) x S (0.04)
//    --wind X,Y,Z,W     their float4 "wind" (1,0,0,0.5); "none": no wind
//    --var NAME=V       a further float of the contexts (repeatable)
//    --eye X,Y,Z        the camera (0,5,20), looking at
//    --look X,Y,Z       this point (the origin); up is +y, 60 degrees of
//                       vertical field of view
//    --frames N         frames to render (1)
//    --script FILE      a Tcl script run before the first frame
//    --each FILE        a Tcl script run after each frame (Tcl global
//                       "frame": 1, 2, ...)
//    --shot FILE        the last frame's back buffer saved as BMP
//
//    --level NAME       opens the game on "levels:NAME" as the game program
//                       does (the headless start-up's servers on top of the
//                       display's, "/game/scenerenderer", the scene objects
//                       of "data:resource.x" below "/", "meshes:" and
//                       "levels:" in the home folder); the FILEs, if any,
//                       load into the scene renderer. Without --eye the
//                       view is the game's camera. Each frame: BeginScene,
//                       the game's render pass, the scene renderer,
//                       RenderScene, EndScene, the level renderer's debug
//                       boxes, PresentScene.
//    --renaturation P   with --level: the level's renaturation share is P
//                       percent (0..100) before the first frame
//
//  Camera paths, for films made of the frames (with --level only):
//    --path FILE        one frame per line "EX EY EZ LX LY LZ", the eye and
//                       the point it looks at; blank lines and lines from
//                       '#' are skipped; the frame count is the line count
//    --shots DIR        every frame's back buffer saved as DIR/NNNNN.bmp
//                       (00001.bmp, ...; DIR must exist)
//
//  Status 0; 1 with a message when a file or the level does not load or a
//  script fails; 2 on a usage error.
//------------------------------------------------------------------------------
#include "app/packages.h"
#include "app/headless.h"
#include "shell/scholixserver.h"
#include "scholix/flow/game.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/buildings/renaturation.h"
#include "gameutil/cameracontroller.h"
#include "gameutil/scenerenderer.h"
#include "locale/xlocaleserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "script/xtclserver.h"
#include "variable/xvariableserver.h"
#include "gfx2/xgfxserver2.h"
#include "scene/xmrtsceneserver.h"
#include "scene/xtransformnode.h"
#include "scene/xrendercontext.h"
#include "particle/xparticleserver.h"
#include "mathlib/xmath.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    int width = 800;
    int height = 600;
    std::vector<vector3> at;
    float step = 0.04f;
    bool wind = true;
    vector4 windValue = vector4(1.0f, 0.0f, 0.0f, 0.5f);
    std::vector<std::pair<std::string, float>> vars;
    vector3 eye = vector3(0.0f, 5.0f, 20.0f);
    bool eyeGiven = false;
    vector3 look;
    std::string level;
    int renaturation = -1;
    int frames = 1;
    std::string script, each, shot;
    std::vector<std::string> files;
    // Camera paths.
    std::string path, shots;
    std::vector<std::pair<vector3, vector3>> keys;
};

// Camera paths: takes --path and --shots out of the arguments; the rest, or
// false on a usage error.
bool TakePathArgs(int argc, char** argv, Options& o, std::vector<char*>& rest)
{
    rest.assign(argv, argv + 1);
    for (int i = 1; i < argc; i++) {
        const bool path = 0 == strcmp(argv[i], "--path"), shots = 0 == strcmp(argv[i], "--shots");
        if (!path && !shots) {
            rest.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc || '\0' == argv[i + 1][0]) return false;
        (path ? o.path : o.shots) = argv[++i];
    }
    return true;
}

// Camera paths: reads --path into keys and sets the frame count; false with
// a message when the file cannot be read or a line is not six numbers.
bool ReadPath(Options& o)
{
    if (o.path.empty()) return true;
    std::ifstream in(o.path);
    if (!in) {
        printf("xsceneview: cannot read the camera path '%s'\n", o.path.c_str());
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); n++) {
        size_t first = line.find_first_not_of(" \t\r");
        if (std::string::npos == first || '#' == line[first]) continue;
        std::istringstream ss(line);
        float v[6];
        std::string rest;
        if (!(ss >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) || (ss >> rest)) {
            printf("xsceneview: %s:%d: not six numbers\n", o.path.c_str(), n);
            return false;
        }
        o.keys.push_back({vector3(v[0], v[1], v[2]), vector3(v[3], v[4], v[5])});
    }
    if (o.keys.empty()) {
        printf("xsceneview: the camera path '%s' has no frames\n", o.path.c_str());
        return false;
    }
    o.frames = (int)o.keys.size();
    return true;
}

// Camera paths: the frame's picture below --shots; false when it cannot be
// saved.
bool SaveFrameShot(xGfxServer2* gfx, const Options& o, int frame)
{
    if (o.shots.empty()) return true;
    char name[32];
    snprintf(name, sizeof(name), "/%05d.bmp", frame);
    std::string file = o.shots + name;
    if (gfx->Screenshot(file.c_str())) return true;
    printf("xsceneview: could not save '%s'\n", file.c_str());
    return false;
}

// n comma-separated numbers; false when the text is anything else.
bool ParseFloats(const char* text, float* out, int n)
{
    const char* p = text;
    for (int i = 0; i < n; i++) {
        char* end = nullptr;
        out[i] = strtof(p, &end);
        if (end == p) return false;
        p = end;
        if (i + 1 < n) {
            if (',' != *p) return false;
            p++;
        }
    }
    return '\0' == *p;
}

bool ParseArgs(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if ('-' != a[0] || a.size() < 2) {
            o.files.push_back(a);
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        float f[4];
        if ("--size" == a) {
            if (2 != sscanf(v, "%dx%d", &o.width, &o.height) || o.width < 1 || o.height < 1 || o.width > 8192 ||
                o.height > 8192) {
                return false;
            }
        } else if ("--at" == a) {
            if (!ParseFloats(v, f, 3)) return false;
            o.at.push_back(vector3(f[0], f[1], f[2]));
        } else if ("--step" == a) {
            if (!ParseFloats(v, f, 1)) return false;
            o.step = f[0];
        } else if ("--wind" == a) {
            if (0 == strcmp(v, "none")) {
                o.wind = false;
            } else {
                if (!ParseFloats(v, f, 4)) return false;
                o.wind = true;
                o.windValue = vector4(f[0], f[1], f[2], f[3]);
            }
        } else if ("--var" == a) {
            const char* eq = strchr(v, '=');
            if (!eq || eq == v || !ParseFloats(eq + 1, f, 1)) return false;
            o.vars.push_back({std::string(v, eq - v), f[0]});
        } else if ("--eye" == a) {
            if (!ParseFloats(v, f, 3)) return false;
            o.eye = vector3(f[0], f[1], f[2]);
            o.eyeGiven = true;
        } else if ("--look" == a) {
            if (!ParseFloats(v, f, 3)) return false;
            o.look = vector3(f[0], f[1], f[2]);
        } else if ("--frames" == a) {
            o.frames = atoi(v);
            if (o.frames < 1) return false;
        } else if ("--script" == a) {
            o.script = v;
        } else if ("--each" == a) {
            o.each = v;
        } else if ("--shot" == a) {
            o.shot = v;
        } else if ("--level" == a) {
            if ('\0' == *v) return false;
            o.level = v;
        } else if ("--renaturation" == a) {
            char* end = nullptr;
            long p = strtol(v, &end, 10);
            if (end == v || '\0' != *end || p < 0 || p > 100) return false;
            o.renaturation = (int)p;
        } else {
            return false;
        }
    }
    if (o.at.empty()) o.at.push_back(vector3());
    return !o.files.empty() || !o.level.empty();
}

// Sets a float variable of the context, declared by name.
void SetFloat(xVariableServer* vars, xRenderContext& rc, const char* name, float value)
{
    xVariable::Handle h = vars->GetVariableHandleByName(name);
    xVariable* var = rc.GetVariableContext().GetVariable(h);
    if (var) var->SetFloat(value);
    else rc.GetVariableContext().AddVariable(xVariable(h, value));
}

// The --each script after a frame, with ::frame set; false when it fails.
bool RunEach(xTclServer* tcl, const Options& o, int frame)
{
    if (o.each.empty()) return true;
    xString result;
    char line[64];
    snprintf(line, sizeof(line), "set ::frame %d", frame);
    tcl->Run(line, result);
    if (tcl->RunScript(o.each.c_str(), result)) return true;
    printf("xsceneview: script '%s' failed in frame %d: %s\n", o.each.c_str(), frame, result.Get());
    return false;
}

// The --shot screenshot after the last frame; false when it cannot be saved.
bool SaveShot(xGfxServer2* gfx, const Options& o)
{
    if (o.shot.empty() || gfx->Screenshot(o.shot.c_str())) return true;
    printf("xsceneview: could not save '%s'\n", o.shot.c_str());
    return false;
}

// Frames of the game on a level; the servers up to the scene server stand.
int RunLevel(xKernelServer* ks, const Options& o, xTclServer* tcl, xGfxServer2* gfx, xMRTSceneServer* scene)
{
    xFileServer2* fs = ks->GetFileServer();
    fs->SetAssign("levels", "home:levels/");
    const std::string levelPath = "levels:" + o.level;
    if (!fs->FileExists(levelPath.c_str())) {
        printf("xsceneview: there is no level '%s'\n", o.level.c_str());
        return 1;
    }
    auto* locale = static_cast<xLocaleServer*>(ks->NewTyped("xlocaleserver", "/sys/servers/locale"));
    x_assert(locale && locale->Open());
    locale->AddLocaleTable("data:tables/locale.xml");
    ScholixServer* app = x_headlessstartup(ks);
    auto* sceneRenderer = static_cast<SceneRenderer*>(ks->New("scenerenderer", "/game/scenerenderer"));
    x_assert(sceneRenderer);
    ks->PushCwd(ks->Lookup("/"));
    xRoot* resources = ks->Load("data:resource.x");
    ks->PopCwd();
    int status = 0;
    if (!resources) {
        printf("xsceneview: could not load 'data:resource.x'\n");
        status = 1;
    }
    for (size_t i = 0; 0 == status && i < o.files.size(); i++) sceneRenderer->LoadObject(o.files[i].c_str());
    if (0 == status && !app->LevelLoad(o.level.c_str())) {
        printf("xsceneview: the level '%s' does not load\n", o.level.c_str());
        status = 1;
    }
    if (0 == status && o.renaturation >= 0) {
        // The share of the level's points in a maximum of 100.
        Renaturation* rena = Renaturation::Instance();
        rena->RemoveLevelPoints(rena->GetNumPointsInLevel());
        rena->SetMaxPoints(100);
        if (o.renaturation > 0) {
            rena->AddPoints(o.renaturation);
            rena->TakePoints(o.renaturation);
        }
    }
    xString result;
    if (0 == status && !o.script.empty() && !tcl->RunScript(o.script.c_str(), result)) {
        printf("xsceneview: script '%s' failed: %s\n", o.script.c_str(), result.Get());
        status = 1;
    }
    for (int frame = 1; 0 == status && frame <= o.frames; frame++) {
        matrix44 camera;
        if (!o.keys.empty()) {
            camera.SetTranslation(o.keys[frame - 1].first);
            camera.LookAt(o.keys[frame - 1].second, vector3(0.0f, 1.0f, 0.0f));
        } else if (o.eyeGiven) {
            camera.SetTranslation(o.eye);
            camera.LookAt(o.look, vector3(0.0f, 1.0f, 0.0f));
        } else {
            app->GetCamera()->UpdateTransform();
            camera = app->GetCamera()->GetTransform();
        }
        sceneRenderer->SetTime((float)(frame - 1) * o.step);
        ks->GetTimeServer()->Trigger();
        ks->Trigger();
        gfx->Trigger();
        Game* game = Game::Instance();
        if (scene->BeginScene(camera)) {
            game->Render();
            sceneRenderer->Render();
            scene->RenderScene();
            scene->EndScene();
            LevelRenderer::Instance()->RenderDebug();
            scene->PresentScene();
        }
        if (!RunEach(tcl, o, frame)) status = 1;
        if (0 == status && !SaveFrameShot(gfx, o, frame)) status = 1;
    }
    if (0 == status && !SaveShot(gfx, o)) status = 1;
    if (Game::HasInstance() && Game::Instance()->IsOpen()) Game::Instance()->Close();
    x_headlessshutdown(ks);
    if (resources) resources->Release();
    if (xRoot* usr = ks->Lookup("/usr")) usr->Release();
    scene->Close();
    scene->Release();
    return status;
}

int Run(xKernelServer* ks, const Options& o)
{
    xTclServer* tcl = static_cast<xTclServer*>(ks->NewTyped("xtclserver", "/sys/servers/script"));
    x_assert(tcl);
    tcl->SetFailOnError(false);
    auto* vars = static_cast<xVariableServer*>(ks->NewTyped("xvariableserver", "/sys/servers/variable"));
    x_assert(vars);
    x_assert(ks->NewTyped("xresourceserver", "/sys/servers/resource"));
    x_assert(ks->NewTyped("xanimationserver", "/sys/servers/anim"));
    x_assert(ks->NewTyped("xinputserver", "/sys/servers/input"));
    auto* gfx = static_cast<xGfxServer2*>(ks->NewTyped("xd3d9server", "/sys/servers/gfx"));
    x_assert(gfx);
    x_assert(ks->NewTyped("xshadowserver", "/sys/servers/shadow"));

    xFileServer2* fs = ks->GetFileServer();
    fs->SetAssign("data", "home:data/");
    fs->SetAssign("meshes", "home:export/meshes/");
    fs->SetAssign("textures", "home:export/textures/");

    xDisplayMode2 mode;
    mode.SetWindowTitle("xsceneview");
    mode.SetWidth(o.width);
    mode.SetHeight(o.height);
    gfx->SetDisplayMode(mode);
    gfx->SetCamera(xCamera2(60.0f, (float)o.width / (float)o.height, 0.1f, 1000.0f));

    auto* scene = static_cast<xMRTSceneServer*>(ks->NewTyped("xmrtsceneserver", "/sys/servers/scene"));
    x_assert(scene);
    scene->SetRenderPathFilename("data:shaders/dx7_renderpath.xml");
    scene->Open();
    auto* particles = static_cast<xParticleServer*>(ks->NewTyped("xparticleserver", "/sys/servers/particle"));
    x_assert(particles);

    if (!o.level.empty()) {
        fs->SetAssign("meshes", "home:export/meshes/");
        return RunLevel(ks, o, tcl, gfx, scene);
    }

    auto* view = static_cast<xTransformNode*>(ks->New("xtransformnode", "/usr/view"));
    int status = 0;
    ks->PushCwd(view);
    for (const std::string& file : o.files) {
        if (!ks->Load(file.c_str())) {
            printf("xsceneview: could not load '%s'\n", file.c_str());
            status = 1;
            break;
        }
    }
    ks->PopCwd();

    std::vector<std::unique_ptr<xRenderContext>> contexts;
    if (0 == status) {
        for (const vector3& at : o.at) {
            auto rc = std::make_unique<xRenderContext>();
            rc->SetRootNode(view);
            matrix44 m;
            m.SetTranslation(at);
            rc->SetTransform(m);
            if (o.wind) {
                rc->GetVariableContext().AddVariable(xVariable(vars->GetVariableHandleByName("wind"), o.windValue));
            }
            for (const auto& v : o.vars) SetFloat(vars, *rc, v.first.c_str(), v.second);
            view->RenderContextCreated(rc.get());
            contexts.push_back(std::move(rc));
        }
    }

    xString result;
    if (0 == status && !o.script.empty() && !tcl->RunScript(o.script.c_str(), result)) {
        printf("xsceneview: script '%s' failed: %s\n", o.script.c_str(), result.Get());
        status = 1;
    }

    matrix44 camera;
    camera.SetTranslation(o.eye);
    camera.LookAt(o.look, vector3(0.0f, 1.0f, 0.0f));
    for (int frame = 1; 0 == status && frame <= o.frames; frame++) {
        for (auto& rc : contexts) SetFloat(vars, *rc, "time", (float)(frame - 1) * o.step);
        ks->GetTimeServer()->Trigger();
        ks->Trigger();
        gfx->Trigger();
        if (scene->BeginScene(camera)) {
            particles->Trigger();
            for (auto& rc : contexts) scene->Attach(rc.get());
            scene->RenderScene();
            scene->EndScene();
            scene->PresentScene();
        }
        if (!RunEach(tcl, o, frame)) status = 1;
    }
    if (0 == status && !SaveShot(gfx, o)) status = 1;

    for (auto& rc : contexts) view->RenderContextDestroyed(rc.get());
    contexts.clear();
    view->Release();
    particles->Release();
    scene->Close();
    scene->Release();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::vector<char*> args;
    const bool pathArgs = TakePathArgs(argc, argv, options, args);
    if (!pathArgs || !ParseArgs((int)args.size(), args.data(), options) ||
        ((!options.path.empty() || !options.shots.empty()) && options.level.empty())) {
        fprintf(stderr, "usage: xsceneview [--size WxH] [--at X,Y,Z]... [--step S] [--wind X,Y,Z,W|none] "
                        "[--var NAME=V]... [--eye X,Y,Z] [--look X,Y,Z] [--frames N] [--script FILE] "
                        "[--each FILE] [--shot FILE] [--level NAME [--renaturation P]] FILE...\n");
        fprintf(stderr, "       camera paths, with --level: [--path FILE] [--shots DIR]\n");
        return 2;
    }
    // No screen: the offscreen driver gives the GL context.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!ReadPath(options)) return 1;
    xKernelServer* ks = new xKernelServer;
    x_addpackages(ks);
    int status = Run(ks, options);
    delete ks;
    return status;
}
