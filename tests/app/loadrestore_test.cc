//------------------------------------------------------------------------------
//  A load that fails while a game runs, and the running game cannot be put
//  back either: the game program goes on in the main menu with no game
//  open, one box says so, no file on disk changes, and the next start of
//  a level works.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "input/xinputclick.h"
#include "input/xinputserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/product.h"
#include "scholix/economy/ticker.h"
#include "scholix/flow/game.h"
#include "scholix/tools/infrastructure.h"
#include "shell/scholixserver.h"
#include "support/xtestgamefolders.h"
#include "support/xtestgameframes.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace {

const char* const kLostSaveText =
    "Der Spielstand konnte nicht geladen werden. Dein bisheriges Spiel lie\xdf sich auch nicht fortsetzen und "
    "wurde beendet.";
const char* const kLostLevelText =
    "Das Level konnte nicht geladen werden. Dein bisheriges Spiel lie\xdf sich auch nicht fortsetzen und wurde "
    "beendet.";

// Every file below a folder with its bytes, the log files left out (the
// program writes its log all along).
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || e.path().extension() == ".log") continue;
        files[e.path().string()] = xtest::ReadFile(e.path().string());
    }
    return files;
}

// How the load fails and why the running game's own snapshot is refused
// as well.
struct LostGameCase {
    const char* what;
    enum Entry {
        // F9 over a quick save that F5 made of the running game.
        QuickKey,
        // A saved game of the running game, loaded from the in-game menu's
        // load dialog.
        LoadDialog,
        // A level that does not load, started as the console's "levelload"
        // starts it.
        Level,
    } entry;
    // The running game holds a game-master figure past what a save may
    // hold (else the file of its level's terrain is gone).
    bool figurePastTheBound;
    const char* text;
    // What the log says of the refused snapshot.
    const char* refusal;
};

void PrintTo(const LostGameCase& c, std::ostream* os)
{
    *os << c.what;
}

class LostGameRun : public ::testing::TestWithParam<LostGameCase> {
protected:
    void SetUp() override { xGameProgram::SetKernelHook(xtest::GameFolders::Hook); }
    void TearDown() override
    {
        xGameProgram::SetKernelHook(nullptr);
        xGameProgram::SetProbes(nullptr, nullptr);
    }
    ScholixServer* App() { return ScholixServer::Instance(); }
    bool FramesUntil(int state, int max = 200) { return xtest::RunFramesUntil(program, state, max); }
    bool Frames(int n) { return xtest::RunFrames(program, n); }
    void Press(const char* name) { xtest::PostKey(xInputServer::Instance(), xtest::KeyCode(name)); }
    // The test's level folder: the program tests' first level, its
    // terrain and a level file that does not load.
    void MakeLevels()
    {
        const std::string from = X_TEST_DATA_DIR "/app/levels/";
        ASSERT_TRUE(xtest::MakeDirs(levels.File("terrains")));
        std::filesystem::copy_file(from + "testlevel_0", levels.File("testlevel_0"));
        std::filesystem::copy_file(from + "terrains/plain10.x", levels.File("terrains/plain10.x"));
        xtest::WriteFile(levels.File("kaputt"), std::string("\x89$\x01\x00 kaputt", 11));
    }
    // The shown message boxes below the GUI's root window, by text.
    std::vector<std::string> ShownBoxes()
    {
        std::vector<std::string> texts;
        for (xRoot* c = xGuiServer::Instance()->GetRootWindowPointer()->GetHead(); c; c = c->GetSucc()) {
            if (!c->IsA("xguimessagebox") || !static_cast<xGuiMessageBox*>(c)->IsShown()) continue;
            texts.push_back(static_cast<xGuiMessageBox*>(c)->GetMessageText());
        }
        return texts;
    }
    // The windows of the class that are shown and not closing.
    static int OpenWindows(const char* cls)
    {
        int n = 0;
        xGuiServer* gui = xGuiServer::Instance();
        for (xGuiWidget* w = gui->FindWindowByClass(cls, nullptr); w; w = gui->FindWindowByClass(cls, w)) {
            n += w->IsShown() && !static_cast<xGuiWindow*>(w)->IsClosing();
        }
        return n;
    }
    static bool GameOpen() { return Game::HasInstance() && Game::Instance()->IsOpen(); }

    xtest::TempUserHome home;
    xtest::GameFolders bin;
    xtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.Path().c_str()};
    xtest::TempDir levels;
    xGameProgram program;
};

TEST_P(LostGameRun, TheMainMenuComesWithOneBoxAndNothingOnDiskChanges)
{
    const LostGameCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeLevels());
    const char* args[] = {"scholixflorantis"};
    ASSERT_EQ(-1, program.Start(CmdLineArgs(1, args)));
    xKernelServer* ks = program.GetKernel();
    ks->GetFileServer()->SetAssign("levels", (levels.Path() + "/").c_str());
    if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
    ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));

    if (c.figurePastTheBound) {
        // A bread price change past what a save may hold, as a year of
        // play once made of one that a level had set at the bound.
        GameMaster* gm = GameMaster::Instance();
        gm->StringToState((gm->StateToString() + "price(Brot,1000002)_").c_str());
        ASSERT_EQ(GameMaster::MaxStateValue + 2, gm->GetPriceChange(Product::StringToType("Brot")));
    } else {
        std::filesystem::remove(levels.File("terrains/plain10.x"));
    }
    if (LostGameCase::QuickKey == c.entry) {
        Press("f5");
        ASSERT_TRUE(Frames(1));
        ASSERT_TRUE(App()->QuickSaveExists());
    } else if (LostGameCase::LoadDialog == c.entry) {
        ASSERT_TRUE(App()->GameSave("eigen.scholixflorantis"));
        xtest::PostKey(xInputServer::Instance(), 12);
        ASSERT_TRUE(Frames(2));
        ASSERT_EQ(1, OpenWindows("xguiingamemenu"));
    }
    const std::string saves = xFileServer2::Instance()->ManglePath("save:").Get();
    ASSERT_EQ(0u, saves.find(home.Path())) << "the saved games lie in the test's home: " << saves;
    const auto homeBefore = FilesBelow(home.Path());
    const auto levelsBefore = FilesBelow(levels.Path());
    ASSERT_EQ(0u, ShownBoxes().size());

    if (LostGameCase::QuickKey == c.entry) {
        Press("f9");
        ASSERT_TRUE(Frames(1));
    } else if (LostGameCase::LoadDialog == c.entry) {
        // What the dialog's OK does.
        EXPECT_FALSE(App()->GameLoad("eigen.scholixflorantis", false));
    } else {
        EXPECT_FALSE(App()->LevelLoad("kaputt"));
    }
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    ASSERT_TRUE(Frames(3)) << "the program goes on";
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetState());
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetRequestedState());
    EXPECT_FALSE(GameOpen());
    EXPECT_FALSE(Infrastructure::HasInstance());
    EXPECT_FALSE(Ticker::HasInstance());
    EXPECT_FALSE(ks->Lookup("/game/game/state")) << "nothing of a half-loaded game";
    EXPECT_EQ(std::vector<std::string>{c.text}, ShownBoxes());
    // No window of the game is left over the main menu.
    for (const char* cls : {"xscholixcontrolmenu", "xguiingamemenu", "xnarratorwindow"}) {
        EXPECT_EQ(0, OpenWindows(cls)) << cls;
    }
    EXPECT_EQ(1, OpenWindows("xscholixmainmenuwindow"));
    EXPECT_EQ(homeBefore, FilesBelow(home.Path()));
    EXPECT_EQ(levelsBefore, FilesBelow(levels.Path()));

    // The game view is not entered without a game, whoever asks.
    xString result;
    EXPECT_TRUE(static_cast<xScriptServer*>(ks->Lookup("/sys/servers/script"))->Run("/game.setstate Game", result))
        << result.Get();
    ASSERT_TRUE(Frames(3));
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetState());
    EXPECT_FALSE(GameOpen());

    // The next level starts and runs.
    static_cast<xGuiMessageBox*>(xGuiServer::Instance()->FindWindowByClass("xguimessagebox", nullptr))->PressOk();
    if (!c.figurePastTheBound) {
        std::filesystem::copy_file(X_TEST_DATA_DIR "/app/levels/terrains/plain10.x", levels.File("terrains/plain10.x"));
    }
    ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(3));
    EXPECT_TRUE(GameOpen());
    EXPECT_TRUE(Game::Instance()->GetInfrastructure()->HasTerrain());
    EXPECT_EQ(0, program.End());
    const std::string log =
        xtest::ReadFile(home.Path() + "/.local/share/QuennickLabs/Xelvar2/Scholix Florantis Demoversion.log");
    EXPECT_NE(std::string::npos, log.find(c.refusal)) << log;
    EXPECT_NE(std::string::npos, log.find("the running game could not be put back")) << log;
}

INSTANTIATE_TEST_SUITE_P(Refusals, LostGameRun,
                         ::testing::Values(LostGameCase{"QuickLoadOverAFigurePastTheBound", LostGameCase::QuickKey,
                                                        true, kLostSaveText, "bad entry 'price(Brot,1000002)'"},
                                           LostGameCase{"LoadDialogWhileTheTerrainIsGone", LostGameCase::LoadDialog,
                                                        false, kLostSaveText,
                                                        "'levels:terrains/plain10.x' gives no terrain"},
                                           LostGameCase{"LevelWhileTheTerrainIsGone", LostGameCase::Level, false,
                                                        kLostLevelText, "'levels:terrains/plain10.x' gives no terrain"}),
                         [](const ::testing::TestParamInfo<LostGameCase>& info) { return info.param.what; });

} // namespace
