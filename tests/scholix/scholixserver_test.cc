//------------------------------------------------------------------------------
//  The application server starts levels: a fresh game object each time,
//  paused while it loads, then the game state; a missing level is a
//  message and leaves no game open.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/tools/infrastructure.h"
#include "gameutil/cameracontroller.h"
#include "gameutil/preferences.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/flow/eventmanager.h"
#include "gameutil/audioplayer.h"
#include "gameutil/highscore.h"
#include "koval/xkovalserver.h"
#include "file/xfilepackage.h"
#include "script/xbinscriptserver.h"
#include "scholix/economy/ticker.h"
#include "kernel/xtimeserver.h"
#include "support/xtestsupport.h"
#include "kernel/xclass.h"
#include "kernel/xcmdproto.h"
#include <cstring>
#include <algorithm>
#include <string>
#include <utility>
#include <cmath>
#include <vector>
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

// Starting a level ends the menu's sounds; a level that does not load
// leaves them playing.
TEST_F(ScholixServerTest, ALevelStartStopsTheSounds)
{
    ASSERT_GT(audio->GetNumSounds(), 0);
    audio->StartSound(audio->GetSound(0).name.Get());
    EXPECT_FALSE(app->LevelLoad("nosuchlevel"));
    EXPECT_FALSE(audio->IsStopRequested());
    EXPECT_TRUE(audio->IsStartRequested(0));
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    EXPECT_FALSE(audio->IsStartRequested(0));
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

//------------------------------------------------------------------------------
//  The application states in the main loop (headless: no windows, videos
//  or sound device; the audio player keeps its requests).

class AppStateTest : public ScholixServerTest {
protected:
    void SetUp() override
    {
        ScholixServerTest::SetUp();
        ks->GetTimeServer()->LockDeltaT(0.01);
    }
    // One frame; then the state entered.
    int Frame()
    {
        EXPECT_TRUE(app->Trigger());
        return app->GetState();
    }
};

TEST_F(AppStateTest, RequestsWaitForTheNextFrame)
{
    // Outside the main loop a request counts at once.
    app->SetState(ScholixServer::SinglePlayer);
    EXPECT_EQ(ScholixServer::SinglePlayer, app->GetState());

    // Without videos the three video states follow each other frame by
    // frame. The main menu hands the effect volume to the content pages.
    Preferences::Instance()->SetInt("EffectVolume", 35);
    app->BeginRun();
    EXPECT_EQ(ScholixServer::SinglePlayer, app->GetState());
    std::vector<int> states;
    for (int i = 0; i < 4; i++) states.push_back(Frame());
    EXPECT_EQ((std::vector<int>{2, 3, 5, 6}), states);
    EXPECT_EQ(35, xKovalServer::Instance()->GetVolume());

    // Two requests in one frame: the last one is entered.
    app->SetState(ScholixServer::SinglePlayer);
    app->SetState(ScholixServer::HighscoreList);
    EXPECT_EQ(ScholixServer::MainMenu, app->GetState());
    EXPECT_EQ(ScholixServer::HighscoreList, Frame());

    // The state already requested is not entered again: its time runs on.
    Frame();
    const double before = app->GetTimeInState();
    app->SetState(ScholixServer::HighscoreList);
    Frame();
    EXPECT_GT(app->GetTimeInState(), before);
    EXPECT_GE(app->GetFrameTime(), 0.001f);

    app->SetState(ScholixServer::Quit);
    EXPECT_FALSE(app->Trigger());
    EXPECT_EQ(ScholixServer::Quit, app->GetState());
}

TEST_F(AppStateTest, TheMainMenuRestartsTheMusicUnlessComingFromItsOwnWindows)
{
    app->BeginRun();
    for (int i = 0; i < 4; i++) Frame();
    ASSERT_EQ(ScholixServer::MainMenu, app->GetState());
    struct Case {
        int from;
        bool restarts;
    };
    const Case cases[] = {{ScholixServer::HighscoreList, false},
                          {ScholixServer::SinglePlayer, false},
                          {ScholixServer::Analysis, true},
                          {ScholixServer::Extro, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        app->SetState(c.from);
        Frame();
        // The player takes its requests over in its own frame.
        audio->Trigger();
        app->SetState(ScholixServer::MainMenu);
        // The outro has no video here: it ends within a frame by itself.
        if (ScholixServer::MainMenu != Frame()) Frame();
        ASSERT_EQ(ScholixServer::MainMenu, app->GetState());
        EXPECT_EQ(c.restarts, audio->IsStopRequested());
        audio->Trigger();
    }
}

TEST_F(AppStateTest, AStateBeyondTheTableIsFatal)
{
    app->BeginRun();
    app->SetState(14);
    X_EXPECT_FATAL(app->Trigger(), "App State Not Implemented Yet!");
}

// A level started in the main loop goes through the loading state; its end
// records the final snapshot, and the result entry counts knowledge areas
// the level's events give no points in as 0.
TEST_F(AppStateTest, LevelThroughLoadingToTheAnalysis)
{
    app->BeginRun();
    for (int i = 0; i < 4; i++) Frame();
    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    EXPECT_EQ(ScholixServer::Loading, app->GetState());
    EXPECT_EQ(ScholixServer::GameState, Frame());
    EXPECT_TRUE(game->IsOpen());

    app->SetState(ScholixServer::Analysis);
    EXPECT_EQ(ScholixServer::Analysis, Frame());
    EXPECT_GE(StatisticManager::Instance()->GetNumSnapshots(), 1);

    GameMaster* gm = GameMaster::Instance();
    EventManager* em = EventManager::Instance();
    for (int i = 0; i < 5; i++) gm->AddKnowledge(i, 7);
    const HighscoreEntry entry = app->MakeHighscoreEntry();
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        const int total = em->GetTotalKnowledge(i);
        if (0 == total) {
            EXPECT_EQ(0, entry.GetKnowledge(i));
        } else {
            EXPECT_EQ(std::min(100, (int)std::floor(gm->GetKnowledge(i) * 100.0 / total + 0.5)), entry.GetKnowledge(i));
        }
    }
    // An emptied name does not end the game.
    Preferences::Instance()->SetString("PlayerName", "");
    EXPECT_STREQ(" ", app->MakeHighscoreEntry().GetName());
    EXPECT_EQ(GameScore::Instance()->GetMoney(), entry.GetAttr(HighscoreEntry::AttrMoney));
}

// F9 over a running game: the quick save comes back, and the loaded
// game's ticker says so once (its loading screen may pass in a blink),
// load after load.
TEST_F(ScholixServerTest, AQuickLoadIsSaidInTheTicker)
{
    xtest::TempDir dir;
    // Saved games are archives below "save:".
    if (!ks->FindClass("xxpkfileserver")) ks->AddPackage(x_addfilepackage);
    if (!ks->FindClass("xbinscriptserver")) X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");
    std::vector<std::pair<std::string, std::string>> assigns;
    for (const char* n : {"home", "data", "levels", "sound", "video", "tmp"}) {
        assigns.emplace_back(n, xFileServer2::Instance()->GetAssign(n).Get());
    }
    ks->ReplaceFileServer("xxpkfileserver");
    for (const auto& a : assigns) {
        if (!a.second.empty()) {
            ASSERT_TRUE(xFileServer2::Instance()->SetAssign(a.first.c_str(), a.second.c_str()));
        }
    }
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("save", (dir.Path() + "/save/").c_str()));

    ASSERT_TRUE(app->LevelLoad("smalltown"));
    game = Game::Instance();
    ASSERT_TRUE(app->QuickSave());
    const auto said = [] {
        int n = 0;
        Ticker* t = Ticker::Instance();
        for (int i = 0; i < t->GetNumWaitingMessages(); i++) {
            n += (0 == strcmp("Schnellspeicherstand geladen.", t->GetWaitingMessage(i).text.Get()));
        }
        for (int i = 0; i < t->GetNumLines(); i++) n += (0 == strcmp("Schnellspeicherstand geladen.", t->GetLine(i).text.Get()));
        return n;
    };
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        xRef<Game> old = game;
        ks->New("xroot", "/game/game/marker");
        ASSERT_TRUE(app->HandleQuickKeys(false, true));
        game = Game::Instance();
        EXPECT_FALSE(old.isvalid()) << "a fresh game";
        EXPECT_EQ(nullptr, ks->Lookup("/game/game/marker"));
        EXPECT_EQ(1, said());
    }
}

TEST_F(ScholixServerTest, GameSpeedAndEnabledLevels)
{
    const float speeds[][2] = {{5.0f, 1.0f}, {0.25f, 0.25f}, {4.0f, 4.0f}, {0.2f, 1.0f}, {2.0f, 2.0f}};
    for (const auto& s : speeds) {
        app->SetGameSpeed(s[0]);
        EXPECT_FLOAT_EQ(s[1], app->GetGameSpeed()) << s[0];
        EXPECT_FLOAT_EQ(s[1], Preferences::Instance()->GetFloat("GameSpeed")) << s[0];
    }
    // Level 0 may always be started.
    EXPECT_EQ(1, app->GetEnabledLevels());
    app->EnableLevel(2);
    EXPECT_EQ(5, app->GetEnabledLevels());
    EXPECT_EQ(2011, app->GetStartYear(3));
}

//------------------------------------------------------------------------------
//  The script commands of "/game".

TEST_F(ScholixServerTest, TheCommandsInTheirOrder)
{
    const char* expected[][2] = {
        {"v_setstate_s", "SSTT"},           {"s_getstate_v", "GSTT"},
        {"v_setplayername_s", "SPLN"},      {"s_getplayername_v", "GPLN"},
        {"v_seteffectvolume_f", "SEFV"},    {"f_geteffectvolume_v", "GEFV"},
        {"v_setmusicvolume_f", "SMSV"},     {"f_getmusicvolume_v", "GMSV"},
        {"v_setgraphicsset_i", "SGST"},     {"i_getgraphicsset_v", "GGST"},
        {"v_setfullscreen_i", "SFLS"},      {"i_getfullscreen_v", "GFLS"},
        {"v_setmusicenabled_i", "SMEN"},    {"i_getmusicenabled_v", "GMEN"},
        {"v_loadresources_b", "LDRS"},      {"v_unloadresources_v", "ULDR"},
        {"b_gamesave_s", "GSAV"},           {"b_gameload_s", "GLOD"},
        {"b_gamesavequick_v", "GSQK"},      {"b_gameloadquick_v", "GLQK"},
        {"b_quicksaveexists_v", "CLSQ"},    {"b_levelload_s", "LLOD"},
        {"v_opendisplay_v", "OPDS"},        {"v_closedisplay_v", "CLDS"},
        {"v_setcompanyname_s", "SCPN"},     {"s_getcompanyname_v", "GCPN"},
        {"v_setapplicationname_s", "SAPN"}, {"s_getapplicationname_v", "GAPN"},
        {"v_setforcedtaskset_i", "SFTS"},   {"i_getforcedtaskset_v", "GFTS"},
        {"v_sethttploginserver_s", "SLGS"}, {"s_gethttploginserver_v", "GLGS"},
        {"v_sethttphiscoreserver_s", "SHIS"}, {"s_gethttphiscoreserver_v", "GHIS"},
        {"v_sethttpsavegameserver_s", "SHSS"}, {"s_gethttpsavegameserver_v", "GHSS"},
        {"v_sethttploginpath_s", "SHLP"},   {"s_gethttploginpath_v", "GHLP"},
        {"v_sethttphiscorepath_s", "SHIP"}, {"s_gethttphisocrepath_v", "GHIP"},
        {"v_sethttpsavegamepath_s", "SHSP"}, {"s_gethttpsavegamepath_v", "GHSP"},
        {"v_sethttpregisterurl_s", "SHRU"}, {"s_gethttpregisterurl_v", "GHRU"},
        {"v_sethttpsessionid_s", "SHID"},   {"s_gethttpsessionid_v", "GHID"},
        {"v_sethttpproductid_s", "SHPI"},   {"s_gethttpproductid_v", "GHPI"},
    };
    ASSERT_EQ(48u, sizeof(expected) / sizeof(expected[0]));
    xClass* cl = ks->FindClass("scholixserver");
    ASSERT_TRUE(cl);
    xHashNode* n = cl->GetCmdList()->GetHead();
    for (const auto& e : expected) {
        ASSERT_TRUE(n) << e[0];
        xCmdProto* proto = static_cast<xCmdProto*>(n);
        EXPECT_STREQ(e[0], proto->GetProtoDef());
        const xFourCC id = proto->GetId();
        const char code[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
        EXPECT_STREQ(e[1], code) << e[0];
        n = static_cast<xHashNode*>(n->GetSucc());
    }
}

TEST_F(ScholixServerTest, SettersAndGettersRoundTrip)
{
    // setter, argument, getter, answer
    const char* table[][4] = {
        {"setplayername", "{Anna B}", "getplayername", "Anna B"},
        {"seteffectvolume", "37.9", "geteffectvolume", "37"},
        {"setmusicvolume", "0", "getmusicvolume", "0"},
        {"setmusicvolume", "100", "getmusicvolume", "100"},
        {"setgraphicsset", "0", "getgraphicsset", "0"},
        {"setfullscreen", "7", "getfullscreen", "7"},
        {"setmusicenabled", "0", "getmusicenabled", "0"},
        {"setcompanyname", "Firma", "getcompanyname", "Firma"},
        {"setapplicationname", "App", "getapplicationname", "App"},
        {"setforcedtaskset", "3", "getforcedtaskset", "3"},
        {"sethttploginserver", "login.example", "gethttploginserver", "login.example"},
        {"sethttphiscoreserver", "hs.example", "gethttphiscoreserver", "hs.example"},
        {"sethttpsavegameserver", "sg.example", "gethttpsavegameserver", "sg.example"},
        {"sethttploginpath", "/l", "gethttploginpath", "/l"},
        {"sethttphiscorepath", "/h", "gethttphisocrepath", "/h"},
        {"sethttpsavegamepath", "/s", "gethttpsavegamepath", "/s"},
        {"sethttpregisterurl", "http://r", "gethttpregisterurl", "http://r"},
        {"sethttpsessionid", "abc", "gethttpsessionid", "abc"},
        {"sethttpproductid", "p1", "gethttpproductid", "p1"},
        {"setstate", "Intro", "getstate", "Intro"},
        {"setstate", "MainMenu", "getstate", "MainMenu"},
        {"setstate", "Invalid", "getstate", "Invalid"},
    };
    std::string result;
    // Unset web strings are empty.
    ASSERT_TRUE(Tcl("/game.gethttpsessionid", &result));
    EXPECT_EQ("", result);
    for (const auto& row : table) {
        SCOPED_TRACE(row[0]);
        ASSERT_TRUE(Tcl(std::string("/game.") + row[0] + " " + row[1]));
        ASSERT_TRUE(Tcl(std::string("/game.") + row[2], &result));
        const double want = atof(row[3]);
        if (strstr(row[2], "volume")) {
            EXPECT_DOUBLE_EQ(want, atof(result.c_str()));
        } else {
            EXPECT_EQ(row[3], result);
        }
    }
    EXPECT_EQ(37, Preferences::Instance()->GetInt("EffectVolume"));
    EXPECT_STREQ("Anna B", Preferences::Instance()->GetString("PlayerName"));
    EXPECT_STREQ("login.example", app->httpLoginServer.Get());
}

// Bad arguments from a script line are Tcl errors; the program goes on.
TEST_F(ScholixServerTest, BadArgumentsAreScriptErrors)
{
    const char* bad[] = {
        "/game.setstate invalid", "/game.setstate Analysis", "/game.setstate {}",
        "/game.seteffectvolume 100.5", "/game.seteffectvolume -1", "/game.setmusicvolume nan",
        "/game.setgraphicsset 3", "/game.setgraphicsset -1", "/game.gamesave {}",
        "/game.gameload {}", "/game.levelload {}", "/game.setplayername {}", "/game.setplayername :null:",
        "/game.setplayername {   }", "/game.setplayername \"\\t\"",
    };
    Preferences::Instance()->SetString("PlayerName", "Anna");
    Preferences::Instance()->SetInt("EffectVolume", 55);
    Preferences::Instance()->SetInt("GraphicsSet", 1);
    app->SetState(ScholixServer::MainMenu);
    for (const char* line : bad) EXPECT_FALSE(Tcl(line)) << line;
    EXPECT_TRUE(log.Has("xscholixserver.setstate: Invalid state string 'invalid'!")) << log.text;
    EXPECT_EQ(55, Preferences::Instance()->GetInt("EffectVolume"));
    EXPECT_EQ(1, Preferences::Instance()->GetInt("GraphicsSet"));
    EXPECT_STREQ("Anna", Preferences::Instance()->GetString("PlayerName"));
    EXPECT_TRUE(log.Has("player name is empty")) << log.text;
    EXPECT_TRUE(log.Has("player name is missing")) << log.text;
    EXPECT_TRUE(log.Has("player name '   ' refused: it holds blanks only")) << log.text;
    EXPECT_EQ(ScholixServer::MainMenu, app->GetState());
}

TEST_F(ScholixServerTest, GetStateNamesEveryState)
{
    const char* names[] = {"HighscoreList", "Analysis", "Loading", "FinishExtro", "Extro"};
    std::string result;
    for (int s = ScholixServer::HighscoreList; s <= ScholixServer::Extro; s++) {
        app->SetState(s);
        ASSERT_TRUE(Tcl("/game.getstate", &result)) << s;
        EXPECT_EQ(names[s - ScholixServer::HighscoreList], result);
    }
    // Only the nine words may be requested.
    EXPECT_EQ(ScholixServer::Invalid, ScholixServer::StringToState("Analysis"));
}
