//------------------------------------------------------------------------------
//  The game object: opening creates the managers where the game keeps
//  them and closing releases them, so a game opens again; a paused frame
//  runs none of the economy; the level names; the time factor.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/gamestate.h"
#include "scholix/gametime.h"
#include "scholix/observer.h"
#include "scholix/infrastructure.h"
#include "scholix/population.h"
#include "scholix/feedbackmanager.h"
#include "scholix/statisticmanager.h"
#include "scholix/eventmanager.h"
#include "scholix/ticker.h"
#include "kernel/xenv.h"
#include <gtest/gtest.h>

class GameFlowTest : public GameTest {};

static const char* const kManagers[] = {"observer", "time", "infrastructure", "techtreemanager", "score", "master",
                                        "population", "renaturation", "feedback", "statistic", "event",
                                        "environment", "ticker"};

TEST_F(GameFlowTest, OpenCreatesTheManagersAndCloseReleasesThem)
{
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        game->Open();
        EXPECT_TRUE(game->IsOpen());
        for (const char* name : kManagers) {
            EXPECT_TRUE(ks->Lookup((std::string("/game/game/") + name).c_str())) << name;
        }
        // Infrastructure, population, feedback, statistic and event hear
        // the calendar.
        const ObserverClient* order[] = {Infrastructure::Instance(), Population::Instance(),
                                         FeedbackManager::Instance(), StatisticManager::Instance(),
                                         EventManager::Instance()};
        ASSERT_EQ(5, Observer::Instance()->GetNumClients());
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(order[i], Observer::Instance()->GetClient(i)) << i;
        }
        // "GameSpeed" reads as missing until the options exist: factor 1.
        EXPECT_FLOAT_EQ(1.0f, game->GetTimeFactor());
        EXPECT_TRUE(Infrastructure::Instance()->IsOpen());
        X_EXPECT_FATAL(game->Open(), "!this->isOpen");

        // The first round loads a level, whose state goes with the game.
        if (0 == round) {
            game->Load(xString("levels:smalltown"));
            EXPECT_TRUE(game->GetGameState());
        }
        game->Close();
        EXPECT_FALSE(game->IsOpen());
        EXPECT_EQ(nullptr, game->GetHead());
        EXPECT_FALSE(Observer::HasInstance());
        EXPECT_FALSE(GameTime::HasInstance());
        EXPECT_FALSE(Infrastructure::HasInstance());
        EXPECT_EQ(nullptr, game->GetGameState());
    }
    X_EXPECT_FATAL(game->Close(), "this->isOpen");
    EXPECT_EQ(0.0f, game->GetTimeFactor());
    EXPECT_TRUE(log.Has("refGameTime is invalid. returning null."));
}

// While paused, a frame moves neither the clock nor the economy; the
// statistics store their first snapshot in the first running frame.
TEST_F(GameFlowTest, PausedFrameRunsNoEconomy)
{
    OpenWithLevel("smalltown");
    GameTime* gt = GameTime::Instance();
    const double clock = gt->GetSystemTime();
    game->SetPaused(true);
    game->SetPaused(true);
    EXPECT_TRUE(game->IsPaused());
    for (int i = 0; i < 5; i++) {
        Step(0.1);
        game->Trigger();
    }
    EXPECT_DOUBLE_EQ(clock, gt->GetSystemTime());
    EXPECT_EQ(0, StatisticManager::Instance()->GetNumSnapshots());

    game->TogglePause();
    EXPECT_FALSE(game->IsPaused());
    Step(0.1);
    game->Trigger();
    EXPECT_GT(gt->GetSystemTime(), clock);
    EXPECT_EQ(1, StatisticManager::Instance()->GetNumSnapshots());
}

TEST_F(GameFlowTest, LevelNamesAndTimeFactor)
{
    EXPECT_STREQ("savannah", Game::GetLevelName(0).Get());
    EXPECT_STREQ("tundra", Game::GetLevelName(2).Get());
    EXPECT_STREQ("europe", Game::GetLevelName(4).Get());
    X_EXPECT_FATAL(Game::GetLevelName(5), "There is no level with number: 5");

    game->Open();
    game->SetTimeFactor(0.25f);
    EXPECT_FLOAT_EQ(0.25f, game->GetTimeFactor());
    game->SetTimeFactor(4.0f);
    EXPECT_FLOAT_EQ(4.0f, game->GetTimeFactor());
    X_EXPECT_FATAL(game->SetTimeFactor(4.5f), "ValidTimeFactor\\(v\\)");
}

// The render pass draws the level and publishes the frame's counters.
TEST_F(GameFlowTest, RenderPublishesTheFramesCounters)
{
    X_EXPECT_FATAL(game->Render(), "isOpen");
    OpenWithLevel("smalltown");
    game->Render();
    xEnv* rendered = static_cast<xEnv*>(ks->Lookup("/sys/var/ScholixRenderedObjects"));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(0, rendered->GetI());
    EXPECT_TRUE(ks->Lookup("/sys/var/ScholixClippedObjects"));
}

// Released while open, the game closes first: its managers leave the
// observer and close before they go.
TEST_F(GameFlowTest, ReleasingAnOpenGameClosesIt)
{
    OpenWithLevel("smalltown");
    game->Release();
    game = nullptr;
    EXPECT_FALSE(Game::HasInstance());
    EXPECT_FALSE(Observer::HasInstance());
    EXPECT_FALSE(Infrastructure::HasInstance());
    EXPECT_EQ(nullptr, ks->Lookup("/game/game"));
}
