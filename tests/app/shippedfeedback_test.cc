//------------------------------------------------------------------------------
//  The feedback markers of the shipped data in a running level: the game's
//  start-up script hands them to the feedback manager, and an idle
//  building, one with a task, a burning one and one without power each
//  show their own marker, loaded from the shipped models, on the top of
//  the building; a loaded saved game shows them too.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "gameutil/gfxobject.h"
#include "input/xinputclick.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "scene/xscenenode.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/game.h"
#include "shell/scholixserver.h"
#include "scholix/tools/infrastructure.h"
#include "support/xtestgamefolders.h"
#include "support/xtestgameframes.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace {

class ShippedFeedback : public ::testing::Test {
protected:
    void SetUp() override { xGameProgram::SetKernelHook(xtest::GameFolders::Hook); }
    void TearDown() override { xGameProgram::SetKernelHook(nullptr); }

    ScholixServer* App() { return ScholixServer::Instance(); }
    bool FramesUntil(int state, int max = 300) { return xtest::RunFramesUntil(program, state, max); }
    bool Frames(int n) { return xtest::RunFrames(program, n); }
    void Press(const char* name)
    {
        const int code = xtest::KeyCode(name);
        if (code < 0) ADD_FAILURE() << "no key " << name;
        else xtest::PostKey(xInputServer::Instance(), code);
    }
    std::vector<Building*> Buildings()
    {
        std::vector<Building*> all;
        auto* infra = static_cast<Infrastructure*>(program.GetKernel()->Lookup("/game/game/infrastructure"));
        if (!infra) return all;
        for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            if (auto* b = dynamic_cast<Building*>(c)) all.push_back(b);
        }
        return all;
    }
    // No building qualifies for any marker: each state began after the
    // clock, nothing was sold, nothing burns, no aura shows.
    void Quiet()
    {
        const double later = GameTime::Instance()->GetSystemTime() + 1000.0;
        const GameTimeStamp today = GameTime::Instance()->GetTimeStamp();
        for (Building* b : Buildings()) {
            b->SetNeedsStreetConnection(false);
            b->SetStateStartTime(later);
            b->SetLastSaleTime(0.0);
            b->SetAuraVisible(false);
            b->SetStrikeActive(false, today);
            b->SetPowerOutActive(false, today);
            if (b->Burning()) b->SetFirePoints(0);
            while (b->GetNumTasks() > 0) b->RemoveTask(xString(b->GetTask(0)).Get());
        }
    }
    // The markers one Render draws.
    int Render()
    {
        GfxObject::ResetNumRendered();
        FeedbackManager::Instance()->Render();
        return GfxObject::GetNumRendered();
    }
    // The visual is bound to the shipped model named and all its scene
    // nodes loaded.
    static void ExpectShipped(GfxObject& visual, const std::string& file)
    {
        EXPECT_EQ("meshes:feedback/" + file, visual.GetResourceName().Get());
        ASSERT_TRUE(visual.BindResource());
        ASSERT_TRUE(visual.HasNode()) << file;
        auto* node = dynamic_cast<xSceneNode*>(visual.GetNode());
        ASSERT_TRUE(node) << file;
        node->PreloadResources();
        std::function<void(xRoot*)> walk = [&](xRoot* r) {
            auto* n = dynamic_cast<xSceneNode*>(r);
            if (n) {
                EXPECT_TRUE(n->AreResourcesValid()) << r->GetFullName().Get();
            }
            for (xRoot* c = r->GetHead(); c; c = c->GetSucc()) walk(c);
        };
        walk(node);
        EXPECT_GT(node->GetLocalBox().GetExtents().y, 0.5f) << file;
    }
    // The marker stands over the building, on the top of its model.
    static void ExpectOver(Building* b, const vector3& at)
    {
        const vector3 p = b->GetPosition();
        EXPECT_FLOAT_EQ(p.x, at.x);
        EXPECT_FLOAT_EQ(p.z, at.z);
        EXPECT_GT(at.y, p.y + 1.0f);
    }
    // Every marker shows on the building it belongs to.
    void ExpectMarkersShow()
    {
        FeedbackManager* fb = FeedbackManager::Instance();
        std::vector<Building*> all = Buildings();
        Building* b = nullptr;
        for (Building* c : all) {
            if (c->GetState() == Structure::Idle || c->GetState() == Structure::Working) {
                if (!c->IsHomeBuilding() && !b) b = c;
            }
        }
        ASSERT_TRUE(b) << "the level has no building";
        // Far enough into the game for a building idle for 3 s.
        GameTime::Instance()->SetSystemTime(GameTime::Instance()->GetSystemTime() + 10.0);
        const double now = GameTime::Instance()->GetSystemTime();
        const GameTimeStamp today = GameTime::Instance()->GetTimeStamp();
        const int state = b->GetState();

        Quiet();
        ASSERT_EQ(0, Render());

        // Idle for more than 2 s: the idle marker over the roof.
        b->SetStateAt(Structure::Idle, now - 3.0);
        EXPECT_EQ(1, Render());
        ExpectOver(b, fb->GetIdleVisualObject().GetPosition());
        ExpectShipped(fb->GetIdleVisualObject(), "idle.n2");

        // A task: the task marker, before anything else.
        b->AddTask("feedback test task");
        EXPECT_EQ(1, Render());
        EXPECT_EQ(1, fb->GetNumVisualEvents(FeedbackManager::TaskVisual));
        ExpectOver(b, fb->GetPoolObject(FeedbackManager::TaskVisual, 0).GetPosition());
        ExpectShipped(fb->GetPoolObject(FeedbackManager::TaskVisual, 0), "task.n2");
        b->RemoveTask("feedback test task");

        // No power: the power-out marker.
        b->SetPowerOutActive(true, today);
        EXPECT_EQ(1, Render());
        ExpectOver(b, fb->GetPowerOutVisualObject().GetPosition());
        ExpectShipped(fb->GetPowerOutVisualObject(), "powerout.n2");
        b->SetPowerOutActive(false, today);

        // Burning (and not idle long enough for its marker): the fire of
        // its footprint, and only that.
        b->SetStateAt(state, now + 1000.0);
        b->SetFirePoints(10, true, today);
        ASSERT_TRUE(b->Burning());
        EXPECT_EQ(1, Render());
        const Footprint& fp = b->GetFootprint();
        const std::string name = "fire_" + std::to_string(fp.GetHeight()) + "x" + std::to_string(fp.GetWidth()) + ".n2";
        bool found = false;
        for (int i = 0; i < fb->GetNumFireVisuals(); i++) {
            GfxObject& fire = fb->GetFireVisualObject(i);
            if (fire.GetResourceName() != ("meshes:feedback/" + name).c_str()) continue;
            found = true;
            ExpectOver(b, fire.GetPosition());
            ExpectShipped(fire, name);
        }
        EXPECT_TRUE(found) << name;
        b->SetFirePoints(0);
        Quiet();
    }
    xtest::TempUserHome home;
    xtest::GameFolders bin;
    xtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.Path().c_str()};
    xGameProgram program;
};

} // namespace

TEST_F(ShippedFeedback, EachBuildingStateShowsItsShippedMarkerInANewAndALoadedGame)
{
    const char* argv[] = {"scholixflorantis"};
    ASSERT_EQ(-1, program.Start(CmdLineArgs(1, argv)));
    ASSERT_TRUE(App()->LevelLoad("testlevel_1"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(2));
    {
        SCOPED_TRACE("new game");
        ExpectMarkersShow();
    }

    // Saved and loaded again: the game opens anew and gets its markers.
    Press("f5");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(App()->QuickSaveExists());
    Press("f9");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(2));
    {
        SCOPED_TRACE("loaded game");
        ExpectMarkersShow();
    }
    App()->SetState(ScholixServer::Quit);
    EXPECT_FALSE(program.Frame());
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, program.End());
    testing::internal::GetCapturedStdout();
}
