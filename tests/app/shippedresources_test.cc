//------------------------------------------------------------------------------
//  The game program on the shipped data: its start (videos, skin, cursors),
//  the new-game window's slide show, and each level opened through the
//  game's own state flow, with every resource the data names loaded by the
//  game's loaders: the templates' four visuals and sounds, the terrain with
//  its contamination clouds, the scene objects of "data:resource.x", the
//  product visualizations of productvisuals.xml with their sounds and the
//  feedback visuals. Nothing may fall back or be missing: the loaders log
//  every file they cannot open or resolve, and the log is read at the end.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "audio3/xaudioserver3.h"
#include "gameutil/audioobject.h"
#include "gfx2/gl/xd3d9server.h"
#include "gameutil/gfxobject.h"
#include "gui/xguislideshow.h"
#include "input/xinputclick.h"
#include "input/xinputserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "resource/xshaderstate.h"
#include "scene/xscenenode.h"
#include "scene/xshapenode.h"
#include "scholix/buildings/structure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/product.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/game.h"
#include "shell/scholixserver.h"
#include "scholix/world/terrain.h"
#include "kernel/xscriptserver.h"
#include "support/xtestgamefolders.h"
#include "support/xtestgameframes.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ShippedResources : public ::testing::Test {
protected:
    void SetUp() override { xGameProgram::SetKernelHook(xtest::GameFolders::Hook); }
    void TearDown() override { xGameProgram::SetKernelHook(nullptr); }

    ScholixServer* App() { return ScholixServer::Instance(); }
    bool Frames(int n) { return xtest::RunFrames(program, n); }
    bool FramesUntil(int state, int max = 300) { return xtest::RunFramesUntil(program, state, max); }
    // A video ignores keys in its first frame.
    void SkipVideo()
    {
        ASSERT_TRUE(Frames(2));
        xtest::PostKey(xInputServer::Instance(), 12);
        ASSERT_TRUE(Frames(1));
    }
    std::string LogFile() const
    {
        return this->home.Path() + "/.local/share/QuennickLabs/Xelvar2/Scholix Florantis Demoversion.log";
    }

    // Every scene node below `root` has loaded its resources (meshes,
    // textures, effects); the names of those that did not.
    static void CheckLoaded(xRoot* root, const std::string& what, std::vector<std::string>& failed)
    {
        auto* node = dynamic_cast<xSceneNode*>(root);
        if (!node) {
            failed.push_back(what + ": no scene node");
            return;
        }
        node->PreloadResources();
        std::function<void(xRoot*)> walk = [&](xRoot* r) {
            auto* n = dynamic_cast<xSceneNode*>(r);
            if (n && !n->AreResourcesValid()) failed.push_back(what + ": " + r->GetFullName().Get());
            for (xRoot* c = r->GetHead(); c; c = c->GetSucc()) walk(c);
        };
        walk(root);
    }
    // Binds the visual through the game's loader (a file or a scene object
    // below /resource) and loads its scene nodes.
    static void CheckVisual(GfxObject& visual, const std::string& what, std::vector<std::string>& failed)
    {
        const std::string name = visual.GetResourceName().Get();
        if (name.empty()) return;
        if (visual.GetLoadResource() && !xKernelServer::Instance()->GetFileServer()->FileExists(name.c_str())) {
            failed.push_back(what + ": no file " + name);
            return;
        }
        if (!visual.BindResource() || !visual.HasNode()) {
            failed.push_back(what + ": " + name + " not bound");
            return;
        }
        CheckLoaded(visual.GetNode(), what + " " + name, failed);
    }
    static void CheckSound(const AudioObject& sound, const std::string& what, std::vector<std::string>& failed)
    {
        if (sound.GetSoundName().IsEmpty()) return;
        AudioObject copy;
        copy.SetSoundName(sound.GetSoundName().Get());
        if (!copy.Load()) failed.push_back(what + ": sound " + sound.GetSoundName().Get());
    }

    xtest::TempUserHome home;
    xtest::GameFolders bin;
    xtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.Path().c_str()};
    xGameProgram program;
};

} // namespace

TEST_F(ShippedResources, EveryLevelOpensWithEveryResourceItsDataNamesLoaded)
{
    const char* argv[] = {"scholixflorantis"};
    ASSERT_EQ(-1, program.Start(CmdLineArgs(1, argv)));
    // The logo videos and the intro play (and are skipped) on the way to
    // the main menu.
    for (int state : {ScholixServer::CutScene, ScholixServer::CutScene2, ScholixServer::Intro}) {
        ASSERT_TRUE(FramesUntil(state)) << state;
        SkipVideo();
    }
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    xKernelServer* ks = program.GetKernel();
    std::vector<std::string> failed;
    // The arrow made from its image: 32 x 32 with the tip at (0, 0).
    const xCursorImage& cursor = static_cast<xD3D9Server*>(xGfxServer2::Instance())->GetCursorImage();
    EXPECT_EQ(32, cursor.width);
    EXPECT_EQ(32, cursor.height);
    EXPECT_EQ(0, cursor.hotspotX);
    EXPECT_EQ(0, cursor.hotspotY);

    // The scene objects of "data:resource.x": the light, the markers, the
    // wrecking ball and the product visualizations' models.
    xRoot* resources = ks->Lookup("/resource");
    ASSERT_TRUE(resources);
    for (const char* name : {"light", "debug_stone", "debug_water", "debug_unusable", "wreckingball"}) {
        xRoot* r = resources->Find(name);
        if (r) CheckLoaded(r, std::string("/resource/") + name, failed);
        else failed.push_back(std::string("/resource/") + name + " missing");
    }

    // The new-game window's slide show, before a level is picked and for
    // each level.
    App()->SetState(ScholixServer::SinglePlayer);
    ASSERT_TRUE(FramesUntil(ScholixServer::SinglePlayer));
    ASSERT_TRUE(Frames(2));
    xGuiSlideShow* show = nullptr;
    std::function<void(xRoot*)> find = [&](xRoot* r) {
        if (!show && r->IsA(ks->FindClass("xguislideshow"))) show = static_cast<xGuiSlideShow*>(r);
        for (xRoot* c = r->GetHead(); c && !show; c = c->GetSucc()) find(c);
    };
    find(ks->Lookup("/gui"));
    ASSERT_TRUE(show) << "the new-game window has no slide show";
    auto* script = static_cast<xScriptServer*>(ks->Lookup("/sys/servers/script"));
    ASSERT_TRUE(script);
    for (int level = -1; level < 5; level++) {
        xString result, why;
        ks->PushCwd(show);
        const std::string proc = level < 0 ? "GuiSlideShow" : "SetLevelPictures" + std::to_string(level);
        EXPECT_TRUE(script->Run(proc.c_str(), result)) << proc << ": " << result.Get();
        ks->PopCwd();
        EXPECT_GT(show->GetNumPictures(), 0) << proc;
        EXPECT_TRUE(show->CanShow(why)) << proc << ": " << why.Get();
    }

    std::set<std::string> templatesSeen;
    for (int level = 0; level < 5; level++) {
        const std::string name = "testlevel_" + std::to_string(level);
        SCOPED_TRACE(name);
        ASSERT_TRUE(App()->LevelLoad(name.c_str()));
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
        ASSERT_TRUE(Frames(3));

        // The terrain's ground and both cloud layers, opaque at the start.
        Terrain* terrain = Terrain::Instance();
        CheckVisual(terrain->GetVisual(), name + " terrain", failed);
        ASSERT_TRUE(terrain->GetVisual().HasNode());
        ks->PushCwd(terrain->GetVisual().GetNode());
        for (const char* layer : {"model/dreckwolke_layer1", "model/dreckwolke_layer2"}) {
            xRoot* l = ks->Lookup(layer);
            auto* shape = l ? dynamic_cast<xShapeNode*>(l->GetHead()) : nullptr;
            if (!shape) {
                failed.push_back(name + ": no cloud " + layer);
                continue;
            }
            ASSERT_TRUE(shape->GetShaderParams().IsParameterValid(xShaderState::MatDiffuse)) << layer;
            EXPECT_FLOAT_EQ(Terrain::CurrentCloudAlpha(),
                            shape->GetShaderParams().GetArg(xShaderState::MatDiffuse).GetFloat4().w)
                << layer;
        }
        ks->PopCwd();

        // Every template's four visuals and its sounds.
        xRoot* templates = StructureFactory::Instance()->GetRootOfStructures();
        ASSERT_TRUE(templates);
        int numTemplates = 0;
        for (xRoot* t = templates->GetHead(); t; t = t->GetSucc()) {
            auto* s = dynamic_cast<Structure*>(t);
            if (!s) continue;
            numTemplates++;
            templatesSeen.insert(s->GetName());
            const std::string what = name + " template " + s->GetName();
            for (GfxObject* v : {&s->GetVisual(), &s->GetBuildAnimVisual(), &s->GetWreckAnimVisual(),
                                 &s->GetWorkingVisual()}) {
                CheckVisual(*v, what, failed);
            }
            for (AudioObject* a : {&s->GetWorkingSound(), &s->GetWreckSound(), &s->GetBuildSound()}) {
                CheckSound(*a, what, failed);
            }
            // A burning building shows the fire of its footprint, direct
            // or crosswise.
            const Footprint& fp = s->GetFootprint();
            if (FeedbackManager::Instance()->GetFireVisual(fp).IsEmpty() &&
                FeedbackManager::Instance()->GetFireVisual(Footprint(fp.GetWidth(), fp.GetHeight())).IsEmpty()) {
                failed.push_back(what + ": no fire visual for its footprint");
            }
        }
        EXPECT_GT(numTemplates, 40);

        // Every product visualization's model below /resource and its sound.
        int numViz = 0;
        for (int p = 0; p < Product::NumProducts; p++) {
            const auto& descs = GameMaster::Instance()->GetProductVisualizationDescription(p);
            for (int i = 0; i < descs.Size(); i++) {
                numViz++;
                const std::string model = descs[i].GetResourceName().Get();
                GfxObject visual;
                visual.SetResource(("/resource/" + model).c_str(), false);
                if (!ks->Lookup(("/resource/" + model).c_str())) {
                    failed.push_back(name + ": no product model " + model);
                    continue;
                }
                CheckVisual(visual, name + " product visualization", failed);
                AudioObject sound;
                sound.SetSoundName(descs[i].GetSound().Get());
                CheckSound(sound, name + " product visualization " + model, failed);
            }
        }
        EXPECT_GT(numViz, 0);

        // The feedback visuals the data names.
        FeedbackManager* feedback = FeedbackManager::Instance();
        // The start-up script sets every one of them.
        for (const GfxObject* v : {&feedback->GetIdleVisualObject(), &feedback->GetPowerOutVisualObject(),
                                   &feedback->GetAuraVisualObject()}) {
            EXPECT_FALSE(v->GetResourceName().IsEmpty()) << name;
        }
        EXPECT_GT(feedback->GetNumFireVisuals(), 0) << name;
        CheckVisual(feedback->GetIdleVisualObject(), name + " idle visual", failed);
        CheckVisual(feedback->GetPowerOutVisualObject(), name + " power-out visual", failed);
        CheckVisual(feedback->GetAuraVisualObject(), name + " aura visual", failed);
        for (int i = 0; i < feedback->GetNumFireVisuals(); i++) {
            CheckVisual(feedback->GetFireVisualObject(i), name + " fire visual", failed);
        }
        for (int type = 0; type < FeedbackManager::NumVisualTypes; type++) {
            ASSERT_GT(feedback->GetPoolSize(type), 0);
            EXPECT_FALSE(feedback->GetPoolObject(type, 0).GetResourceName().IsEmpty()) << name << " type " << type;
            {
                CheckVisual(feedback->GetPoolObject(type, 0), name + " timed visual", failed);
            }
        }
        ASSERT_TRUE(Frames(2));

        App()->SetState(ScholixServer::MainMenu);
        ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
        EXPECT_FALSE(Game::Instance()->IsOpen());
    }
    EXPECT_GT(templatesSeen.size(), 40u);
    EXPECT_TRUE(failed.empty()) << [&] {
        std::string s;
        for (const std::string& f : failed) s += f + "\n";
        return s;
    }();

    App()->SetState(ScholixServer::Quit);
    EXPECT_FALSE(program.Frame());
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, program.End());
    testing::internal::GetCapturedStdout();

    // Every loader names what it could not open, resolve or play; none of
    // that may be in the log. A fresh player has no options or highscore
    // yet, the test build has no content library, and the offscreen
    // display shows no cursor (its image is checked above): those lines
    // are no resource of the data.
    const char* const notData[] = {"could not load options", "could not load highscore", "no content library",
                                   "SetCursorProperties() failed"};
    const char* const faults[] = {"could not", "Could not", "Error loading", "not found", "Not found",
                                  "did not load", "is missing", "stands in", "not loaded", "no level pictures",
                                  "has no group", "not every", "Failed", "failed to load", "Warning", "WARNING"};
    std::string line, bad;
    std::istringstream log(xtest::ReadFile(LogFile()));
    while (std::getline(log, line)) {
        bool skip = false;
        for (const char* n : notData) skip = skip || line.find(n) != std::string::npos;
        for (const char* f : faults) {
            if (!skip && line.find(f) != std::string::npos) {
                bad += line + "\n";
                break;
            }
        }
    }
    EXPECT_EQ("", bad);
}
