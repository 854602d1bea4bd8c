//------------------------------------------------------------------------------
//  The application server starts levels: a fresh game object each time,
//  paused while it loads, then the game state; a missing level is a
//  message and leaves no game open.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/world/infrastructure.h"
#include "gameutil/cameracontroller.h"
#include "gameutil/preferences.h"
#include <gtest/gtest.h>

class ScholixServerTest : public GameTest {};

TEST_F(ScholixServerTest, LevelLoadReplacesTheGameAndHandsItTheCamera)
{
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        xRef<Game> old = game;
        ASSERT_TRUE(app->LevelLoad("smalltown"));
        EXPECT_FALSE(old.isvalid()) << "a fresh game object every load";
        Game* g = Game::Instance();
        game = g;
        EXPECT_EQ(g, ks->Lookup("/game/game"));
        EXPECT_TRUE(g->IsOpen());
        EXPECT_FALSE(g->IsPaused());
        EXPECT_EQ(ScholixServer::GameState, app->GetState());
        EXPECT_EQ(app->GetCamera(), Infrastructure::Instance()->GetCamera());
    }
    // The level's look-at point reaches the camera.
    EXPECT_FLOAT_EQ(-40.0f, app->GetCamera()->GetLookAt().x);
}

TEST_F(ScholixServerTest, MissingLevelIsAMessage)
{
    // A name that finds no file leaves the running game as it was.
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    Game* running = Game::Instance();
    EXPECT_FALSE(app->LevelLoad("nosuchlevel"));
    EXPECT_TRUE(log.Has("'levels:nosuchlevel' not loaded: there is no such file"));
    ASSERT_TRUE(Game::HasInstance());
    EXPECT_EQ(running, Game::Instance());
    EXPECT_TRUE(running->IsOpen());
    // A saved game is read by the binary reader only: a text level named
    // as one is refused by its header, and the running game stays.
    EXPECT_FALSE(app->LoadGame("levels:smalltown"));
    EXPECT_TRUE(log.Has("expected 'xbinscriptserver' and 'gamestate'"));
    EXPECT_TRUE(Game::Instance()->IsOpen());
    EXPECT_EQ(ScholixServer::GameState, app->GetState());
    EXPECT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
}

TEST_F(ScholixServerTest, ScriptCommands)
{
    std::string result;
    EXPECT_EQ(2011, app->GetStartYear(3));
    ASSERT_TRUE(Tcl("/game.getforcedtaskset", &result));
    EXPECT_EQ("-1", result);
    ASSERT_TRUE(Tcl("/game.setforcedtaskset 2; /game.getforcedtaskset", &result));
    EXPECT_EQ("2", result);
    EXPECT_EQ(2, app->GetForcedSelectTaskSet());
    ASSERT_TRUE(Tcl("/game.levelload smalltown", &result));
    EXPECT_EQ("true", result);
    game = Game::Instance();
    // Only files below "levels:".
    const char* refused[] = {"", "../levels/smalltown", "/etc/passwd", "x:y"};
    for (const char* name : refused) {
        EXPECT_FALSE(Tcl(std::string("/game.levelload {") + name + "}")) << name;
    }
}

// The game's script callbacks are the start-up scripts' code: an error in
// them is logged and the game goes on, even where Tcl errors are fatal.
TEST_F(ScholixServerTest, CallbackErrorsAreLoggedNeverFatal)
{
    ASSERT_TRUE(Tcl("proc OnGameOpen {} { openfailed }; proc OnGameClose {} { closefailed }"));
    tcl->SetFailOnError(true);
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    EXPECT_TRUE(game->IsOpen());
    EXPECT_TRUE(log.Has("openfailed")) << log.text;
    game->Close();
    EXPECT_TRUE(log.Has("closefailed"));
    EXPECT_TRUE(tcl->GetFailOnError());
}

// The level's player name goes to the options; an empty one too.
TEST_F(ScholixServerTest, PlayerNameGoesToTheOptions)
{
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    ASSERT_TRUE(Tcl("/game/game/state.setplayername Anna"));
    EXPECT_STREQ("Anna", Preferences::Instance()->GetString("PlayerName"));
    ASSERT_TRUE(Tcl("/game/game/state.setplayername {}"));
    EXPECT_STREQ("", Preferences::Instance()->GetString("PlayerName"));
}
