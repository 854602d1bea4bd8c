//------------------------------------------------------------------------------
//  The game object: opening creates the fifteen managers where the game
//  keeps them and closing releases them, so a game opens again; the time
//  factor from the options; the per-frame order paused and running; the
//  graphics set against the visualizations; the level names; the pause
//  notice; content pages pause the open game.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/flow/gamestate.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/observer.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/population.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/flow/visualizationmanager.h"
#include "scholix/economy/product.h"
#include "scholix/economy/ticker.h"
#include "gameutil/preferences.h"
#include "gameutil/cameracontroller.h"
#include "koval/xkovalserver.h"
#include "koval/xkovalpagehandler.h"
#include "kernel/xenv.h"
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

class GameFlowTest : public GameTest {};

// The managers in creation order, by object name and class.
static const char* const kManagers[][2] = {
    {"observer", "observer"},
    {"time", "gametime"},
    {"infrastructure", "infrastructure"},
    {"techtreemanager", "techtreemanager"},
    {"score", "gamescore"},
    {"master", "gamemaster"},
    {"population", "population"},
    {"renaturation", "renaturation"},
    {"feedback", "feedbackmanager"},
    {"statistic", "statisticmanager"},
    {"event", "eventmanager"},
    {"archive", "archivemanager"},
    {"environment", "environmentmanager"},
    {"visualization", "visualizationmanager"},
    {"ticker", "ticker"},
};

// Three rounds show that a closed game opens again with the same managers. Only the first round
// loads a level.
TEST_F(GameFlowTest, OpenCreatesTheManagersInOrderAndCloseLeavesNothing)
{
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        game->Open(app);
        EXPECT_TRUE(game->IsOpen());
        // Walks the game's children against kManagers in order. The null after the last one means
        // there are exactly fifteen.
        xRoot* child = game->GetHead();
        for (const auto& m : kManagers) {
            ASSERT_TRUE(child) << m[0];
            EXPECT_STREQ(m[0], child->GetName());
            EXPECT_TRUE(child->IsA(m[1])) << m[0];
            child = child->GetSucc();
        }
        EXPECT_EQ(nullptr, child);
        // The calendar reaches its listeners in this order.
        const ObserverClient* order[] = {Infrastructure::Instance(),   Population::Instance(),
                                         FeedbackManager::Instance(),  StatisticManager::Instance(),
                                         EventManager::Instance(),     VisualizationManager::Instance()};
        // Six of the managers register with the observer, in the order listed above.
        ASSERT_EQ(6, Observer::Instance()->GetNumClients());
        for (int i = 0; i < 6; i++) EXPECT_EQ(order[i], Observer::Instance()->GetClient(i)) << i;
        EXPECT_TRUE(FeedbackManager::Instance()->IsOpen());
        EXPECT_TRUE(ArchiveManager::Instance()->IsOpen());
        EXPECT_TRUE(VisualizationManager::Instance()->IsOpen());

        // The first round loads a level, whose state goes with the game.
        if (0 == round) {
            ASSERT_TRUE(game->Load(xString("levels:smalltown")));
            EXPECT_TRUE(game->GetGameState());
        }
        // Closing releases the children, the singletons and the level's game state.
        game->Close();
        EXPECT_FALSE(game->IsOpen());
        EXPECT_EQ(nullptr, game->GetHead());
        EXPECT_FALSE(Observer::HasInstance());
        EXPECT_FALSE(ArchiveManager::HasInstance());
        EXPECT_FALSE(VisualizationManager::HasInstance());
        EXPECT_EQ(nullptr, game->GetGameState());
    }
    // Once closed, the time factor reads 0 and the missing game time is logged.
    EXPECT_EQ(0.0f, game->GetTimeFactor());
    EXPECT_TRUE(log.Has("refGameTime is invalid. returning null."));
}

TEST_F(GameFlowTest, BrokenInvariantsEndTheProgram)
{
    // The second argument is a regular expression, which is why the parentheses are escaped below.
    X_EXPECT_FATAL(Game::GetLevelName(5), "There is no level with number: 5");
    // Closing or rendering a game that is not open is fatal. The checks after Open show that
    // opening twice, loading an empty name, a factor of 4.5, and asking for the look-at without a
    // camera are fatal too.
    X_EXPECT_FATAL(game->Close(), "this->isOpen");
    X_EXPECT_FATAL(game->Render(), "isOpen");
    game->Open(app);
    X_EXPECT_FATAL(game->Open(app), "!this->isOpen");
    X_EXPECT_FATAL(game->Load(xString("")), "!name.IsEmpty\\(\\)");
    X_EXPECT_FATAL(game->SetTimeFactor(4.5f), "ValidTimeFactor\\(v\\)");
    X_EXPECT_FATAL(game->GetCameraLookAt(), "camera != 0");
}

TEST_F(GameFlowTest, GameSpeedOptionGivesTheOpeningFactor)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool set;
        float speed;
        float factor;
    } cases[] = {
        {false, 0.0f, 1.0f}, {true, 0.1f, 1.0f},  {true, 5.0f, 1.0f},
        {true, 0.25f, 0.25f}, {true, 4.0f, 4.0f}, {true, nan, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // The preference persists across iterations, so an unset option can only be tested by the
        // first case.
        if (c.set) Preferences::Instance()->SetFloat("GameSpeed", c.speed);
        game->Open(app);
        EXPECT_EQ(c.factor, game->GetTimeFactor());
        game->Close();
    }
}

// A paused frame runs the feedback manager's paused step and the events,
// nothing else; a running frame runs both managers' frame steps.
TEST_F(GameFlowTest, PausedFrameRunsOnlyTheFeedbackAndEventSteps)
{
    OpenWithLevel("smalltown");
    // Graphics set 2 lets the visualizations run, as the graphics-set test shows.
    Preferences::Instance()->SetInt("GraphicsSet", 2);
    GameTime* gt = GameTime::Instance();
    const double clock = gt->GetSystemTime();
    game->SetPaused(true);
    // Pausing twice is checked to leave the game paused. The same holds for resuming twice below.
    game->SetPaused(true);
    EXPECT_TRUE(game->IsPaused());
    // The call counters are snapshotted so that the frames' effect can be measured as differences.
    const FeedbackManager::GameCalls feedback = FeedbackManager::Instance()->GetGameCalls();
    const EventManager::GameCalls events = EventManager::Instance()->GetGameCalls();
    // A lorry waiting for its first update: it starts (or, without a way,
    // ends) in the first running frame, not before.
    VisualizationManager* viz = VisualizationManager::Instance();
    const int veg = Product::StringToType("Gemuese");
    ASSERT_TRUE(viz->CreateVisualization(veg));
    // True while exactly one lorry of vegetables exists and it has not started.
    auto untouched = [&] { return 1 == viz->GetNumVisualizations(veg) && !viz->GetVisualization(veg, 0)->HasStarted(); };
    for (int i = 0; i < 5; i++) {
        Step(0.1);
        game->Trigger();
    }
    // Five paused frames of 0.1 each leave the game clock unchanged and take no statistics
    // snapshot.
    EXPECT_DOUBLE_EQ(clock, gt->GetSystemTime());
    EXPECT_EQ(0, StatisticManager::Instance()->GetNumSnapshots());
    EXPECT_EQ(feedback.triggerPaused + 5, FeedbackManager::Instance()->GetGameCalls().triggerPaused);
    EXPECT_EQ(feedback.trigger, FeedbackManager::Instance()->GetGameCalls().trigger);
    EXPECT_EQ(events.trigger + 5, EventManager::Instance()->GetGameCalls().trigger);
    EXPECT_TRUE(untouched());

    game->SetPaused(false);
    game->SetPaused(false);
    EXPECT_FALSE(game->IsPaused());
    Step(0.1);
    game->Trigger();
    // One running frame advances the clock, takes one snapshot, and counts one feedback frame
    // step. The event steps count paused and running frames alike: 5 + 1 = 6.
    EXPECT_GT(gt->GetSystemTime(), clock);
    EXPECT_EQ(1, StatisticManager::Instance()->GetNumSnapshots());
    EXPECT_EQ(feedback.trigger + 1, FeedbackManager::Instance()->GetGameCalls().trigger);
    EXPECT_EQ(feedback.triggerPaused + 5, FeedbackManager::Instance()->GetGameCalls().triggerPaused);
    EXPECT_EQ(events.trigger + 6, EventManager::Instance()->GetGameCalls().trigger);
    EXPECT_FALSE(untouched());
    xEnv* prof = static_cast<xEnv*>(ks->Lookup("/sys/var/profEventManager"));
    EXPECT_TRUE(prof);
}

// Visualizations are triggered and rendered only above graphics set 1.
TEST_F(GameFlowTest, GraphicsSetGatesTheVisualizations)
{
    OpenWithLevel("smalltown");
    VisualizationManager* viz = VisualizationManager::Instance();
    // A plane always finds a route; it draws once started.
    const int drugs = Product::StringToType("Medikamente");
    Product made(drugs);
    made.SetQuantity(1);
    StatisticManager::Instance()->AddProducedProduct(made);
    // Recreates the first medicine visualization until its drive way is by air, discarding any
    // others.
    while (viz->GetNumVisualizations(drugs) < 1 ||
           ProductVisualizationDescription::Air != viz->GetVisualization(drugs, 0)->GetDescription().GetDriveWayType()) {
        if (viz->GetNumVisualizations(drugs) > 0) viz->RemoveVisualization(drugs, 0);
        ASSERT_TRUE(viz->CreateVisualization(drugs));
    }
    ProductVisualization* plane = viz->GetVisualization(drugs, 0);
    int rendered[3] = {0, 0, 0};
    for (int set : {0, 1, 2}) {
        SCOPED_TRACE(set);
        Preferences::Instance()->SetInt("GraphicsSet", set);
        Step(0.1);
        game->Trigger();
        game->Render();
        // The plane starts only at set 2. Sets 0 and 1 draw the same number of objects, and set 2
        // draws one more.
        EXPECT_EQ(set > 1, plane->HasStarted());
        rendered[set] = static_cast<xEnv*>(ks->Lookup("/sys/var/ScholixRenderedObjects"))->GetI();
    }
    EXPECT_EQ(rendered[0], rendered[1]);
    EXPECT_EQ(rendered[1] + 1, rendered[2]);
}

// The render pass publishes the objects drawn in the frame.
TEST_F(GameFlowTest, RenderPublishesTheFramesCounters)
{
    OpenWithLevel("smalltown");
    const int renders = FeedbackManager::Instance()->GetGameCalls().render;
    game->Render();
    xEnv* rendered = static_cast<xEnv*>(ks->Lookup("/sys/var/ScholixRenderedObjects"));
    xEnv* clipped = static_cast<xEnv*>(ks->Lookup("/sys/var/ScholixClippedObjects"));
    ASSERT_TRUE(rendered && clipped);
    const int first = rendered->GetI();
    EXPECT_GT(first, 0);
    // Counted afresh each frame.
    game->Render();
    // The second frame reports the same count, so the counter is reset each frame, not summed.
    EXPECT_EQ(first, rendered->GetI());
    EXPECT_EQ(0, clipped->GetI());
    // Two renders, two feedback render calls.
    EXPECT_EQ(renders + 2, FeedbackManager::Instance()->GetGameCalls().render);
}

TEST_F(GameFlowTest, LevelNamesKnowledgeBuildingsAndPauseText)
{
    // The level name is read without an open game.
    EXPECT_STREQ("tundra", Game::GetLevelName(2).Get());
    OpenWithLevel("smalltown");
    CameraController* camera = app->GetCamera();
    game->SetCamera(camera);
    EXPECT_FLOAT_EQ(-40.0f, game->GetCameraLookAt().x) << "the level's look-at point";
    camera->SetLookAt(vector3(100.0f, 0.0f, 100.0f));
    const vector3 at = game->GetCameraLookAt();
    // Areas -1 and 5 leave the camera where it was set.
    for (int area : {-1, 5}) {
        game->LookAtKnowledgeBuilding(area);
        EXPECT_TRUE(at.IsEqual(game->GetCameraLookAt(), 0.0f)) << area;
    }
    // The home building (area 0) stands elsewhere.
    game->LookAtKnowledgeBuilding(0);
    EXPECT_FALSE(at.IsEqual(game->GetCameraLookAt(), 0.0f));

    // The pause text is filled in by RenderPauseText.
    game->RenderPauseText();
    EXPECT_STREQ("Spiel pausiert", game->GetPauseText().Get());
}

// A content page pauses the running game and resumes it when it closes;
// the handlers hear the result in the order they were attached.
TEST_F(GameFlowTest, ScriptedPagesPauseTheGameAndReachTheHandlers)
{
    // Appends its name and the result number for results 0 and 2 only. A result of 1 therefore
    // records nothing.
    struct Recorder : public xKovalPageHandler {
        Recorder(std::string* log, const char* name) : log(log), name(name) {}
        void OnPageResult0() override { *log += std::string(name) + "0 "; }
        void OnPageResult2() override { *log += std::string(name) + "2 "; }
        std::string* log;
        const char* name;
    };
    OpenWithLevel("smalltown");
    xKovalServer* koval = xKovalServer::Instance();
    koval->SetPageMode(xKovalServer::ScriptedPages);
    std::string heard;
    Recorder a(&heard, "a"), b(&heard, "b");
    koval->AttachPageHandler(&a);
    koval->AttachPageHandler(&b);
    struct Case {
        bool pausedBefore;
        int result;
        const char* heard;
    } cases[] = {{false, 2, "a2 b2 "}, {true, 0, "a0 b0 "}, {false, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The pause state before the page is set per case. The page pauses the game, and the
        // result restores the earlier state.
        game->SetPaused(c.pausedBefore);
        heard.clear();
        ASSERT_TRUE(koval->OpenPage(7));
        EXPECT_TRUE(game->IsPaused());
        koval->DeliverPageResult(c.result);
        EXPECT_EQ(c.pausedBefore, game->IsPaused());
        EXPECT_EQ(c.heard, heard);
    }
    koval->DetachPageHandler(&a);
    koval->DetachPageHandler(&b);
    // Pages opened and answered here did not count as game starts beyond the level's single start.
    EXPECT_EQ(1, koval->GetGameStartCount());
}

// Released while open, the game closes first: its managers leave the
// observer and close before they go.
TEST_F(GameFlowTest, ReleasingAnOpenGameClosesIt)
{
    OpenWithLevel("smalltown");
    // Releasing the open game removes it, its managers, the observer, and its object path.
    game->Release();
    game = nullptr;
    EXPECT_FALSE(Game::HasInstance());
    EXPECT_FALSE(Observer::HasInstance());
    EXPECT_FALSE(Infrastructure::HasInstance());
    EXPECT_EQ(nullptr, ks->Lookup("/game/game"));
}
