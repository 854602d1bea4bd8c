//------------------------------------------------------------------------------
//  Loads refused while a game runs. When the running game cannot be put
//  back either, the game program goes on in the main menu with no game
//  open, one box says so, no file on disk changes, and the next start of
//  a level works. When there is no room to keep the running game while the
//  file loads, the file is not read, the box says that it is whole, and
//  the game runs on as it was.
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
#include "gfx2/xgfxserver2.h"
#include "gui/xguidirlister.h"
#include "gui/xguifiledialog.h"
#include "gui/xguitextlabel.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/product.h"
#include "scholix/economy/ticker.h"
#include "scholix/flow/game.h"
#include "scholix/tools/infrastructure.h"
#include "shell/scholixserver.h"
#include "support/xtestforeign.h"
#include "support/xtestgamefolders.h"
#include "support/xtestgameframes.h"
#include "support/xtestinput.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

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

// The game program run in this process, with the test's levels.
class LoadRun : public ::testing::Test {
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

class LostGameRun : public LoadRun, public ::testing::WithParamInterface<LostGameCase> {};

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

// Where the running game can't be kept while a save or level loads.
struct NoRoomCase {
    const char* what;
    // The disk takes no more than 1 KB (a file of this process can't grow
    // past it); else the temp folder is another user's, which this program
    // may read but not write.
    bool full;
};

void PrintTo(const NoRoomCase& c, std::ostream* os)
{
    *os << c.what;
}

const char* const kNoRoomSaveText =
    "Der Spielstand ist in Ordnung, wurde aber nicht geladen: Auf der Festplatte war kein Platz, um dein Spiel so "
    "lange aufzuheben. Es l\xe4uft weiter.";
const char* const kNoRoomLevelText =
    "Das Level ist in Ordnung, wurde aber nicht geladen: Auf der Festplatte war kein Platz, um dein Spiel so lange "
    "aufzuheben. Es l\xe4uft weiter.";

class NoRoomRun : public LoadRun, public ::testing::WithParamInterface<NoRoomCase> {
protected:
    // The run itself, in a child process: it may give up root's power
    // over folders or limit its files' size. 0 when every check held;
    // otherwise the faults are on standard error.
    int RunWithoutRoom(const NoRoomCase& c);
    // The child widget of that name below `w`, depth first, or null.
    static xGuiWidget* Part(xRoot* w, const char* name)
    {
        for (xRoot* c = w->GetHead(); c; c = c->GetSucc()) {
            if (0 == strcmp(name, c->GetName()) && c->IsA("xguiwidget")) return static_cast<xGuiWidget*>(c);
            if (xGuiWidget* found = Part(c, name)) return found;
        }
        return nullptr;
    }
    // Move, press and release over the widget in the next frame.
    bool ClickOn(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        for (int type : {xInputEvent::MouseMove, xInputEvent::ButtonDown, xInputEvent::ButtonUp}) {
            xtest::LinkMouseEvent(type, (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
        }
        return Frames(1);
    }
    // Empty when the box's text, as the next frame draws it, lies inside
    // its label, which stands inside the box above the OK button; a
    // pixel's slack, as glyph boxes are measured on whole pixels.
    std::string TextOutside(xGuiMessageBox* box)
    {
        xGuiServer* gui = xGuiServer::Instance();
        gui->SetTextLog(true, false);
        const bool ran = Frames(1);
        gui->SetTextLog(false, false);
        if (!ran) return "the program ended";
        xGuiWidget* label = box->GetTextLabel();
        if (!label) return "the box has no text label";
        const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
        const float px = 1.0f / (float)mode.GetWidth(), py = 1.0f / (float)mode.GetHeight();
        const xGuiRect within = label->GetScreenSpaceRect();
        const std::string name = label->GetFullName().Get();
        int drawn = 0;
        for (const xGuiServer::DrawnText& t : gui->GetTextLog()) {
            if (name != t.widget.Get()) continue;
            drawn++;
            const xGuiRect& e = t.extent;
            if (e.left < within.left - px || e.right > within.right + px || e.top < within.top - py ||
                e.bottom > within.bottom + py) {
                char fault[200];
                snprintf(fault, sizeof(fault), "the text (%g %g %g %g) leaves its label (%g %g %g %g)", e.left,
                         e.top, e.right, e.bottom, within.left, within.top, within.right, within.bottom);
                return fault;
            }
        }
        return 1 == drawn ? "" : std::to_string(drawn) + " texts drawn by the label";
    }
    xtest::TempDir temp;
};

int NoRoomRun::RunWithoutRoom(const NoRoomCase& c)
{
    std::vector<std::string> faults;
    auto check = [&faults](bool held, const std::string& what) {
        if (!held) faults.push_back(what);
        return held;
    };
    if (!c.full && (!xtest::DropReadAnyPower() || 0 == access(temp.Path().c_str(), W_OK))) return 3;
    // 800 x 600, where the box is smallest.
    const char* args[] = {"scholixflorantis", "-failsave"};
    if (-1 != program.Start(CmdLineArgs(2, args))) return 4;
    xKernelServer* ks = program.GetKernel();
    ks->GetFileServer()->SetAssign("levels", X_TEST_DATA_DIR "/app/levels/");
    if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
    if (!App()->LevelLoad("testlevel_0") || !FramesUntil(ScholixServer::GameState)) return 5;
    // No day ends while the test looks: the date and the money stay as
    // they are unless a load replaces them.
    GameTime::Instance()->SetDayInReal(1e6f);
    Press("f5");
    if (!Frames(1) || !App()->QuickSaveExists() || !App()->GameSave("eigen.scholixflorantis")) return 6;
    GameScore::Instance()->SetMoney(4711);
    xRef<xRoot> game(Game::Instance());
    const std::string date = GameTime::Instance()->AsString().Get();
    const float factor = Game::Instance()->GetTimeFactor();
    const auto homeBefore = FilesBelow(home.Path());

    xtest::ScopedEnv tmpdir("TMPDIR", temp.Path().c_str());
    // (Lifted before the faults are written: they go to a file too.)
    std::unique_ptr<xtest::FileSizeLimit> limit(c.full ? new xtest::FileSizeLimit(1024) : nullptr);
    const struct {
        const char* what;
        const char* text;
    } entries[] = {
        {"F9", kNoRoomSaveText},
        {"the load dialog", kNoRoomSaveText},
        {"the console's levelload", kNoRoomLevelText},
    };
    for (const auto& e : entries) {
        const std::string in = std::string(e.what) + ": ";
        if (0 == strcmp("F9", e.what)) {
            Press("f9");
            if (!Frames(1)) return 7;
        } else if (0 == strcmp("the load dialog", e.what)) {
            auto* dialog =
                static_cast<xGuiFileDialog*>(xGuiServer::Instance()->NewWindow("xscholixloadgamedialog", true));
            if (!dialog || !dialog->GetDirLister() || !Frames(2)) return 8;
            dialog->GetDirLister()->SetSelectionIndex(0);
            const char* line = dialog->GetDirLister()->GetSelectedText();
            if (!check(line && 0 == strncmp("eigen", line, 5), in + "the save is not the first line")) break;
            xGuiWidget* ok = Part(dialog, "OkButton");
            if (!ok || !ClickOn(ok)) return 9;
        } else {
            xString result;
            check(static_cast<xScriptServer*>(ks->Lookup("/sys/servers/script"))->Run("/game.levelload testlevel_0",
                                                                                     result),
                  in + "the line failed: " + result.Get());
        }
        if (!FramesUntil(ScholixServer::GameState) || !Frames(2)) return 10;
        const std::vector<std::string> boxes = ShownBoxes();
        std::string shown;
        for (const std::string& b : boxes) shown += " \"" + b + "\"";
        check(std::vector<std::string>{e.text} == boxes, in + "not the one box that says why:" + shown);
        // The game that ran is the game that runs, as it was.
        check(game.isvalid() && game.get_unsafe() == Game::Instance() && GameOpen(),
              in + "the game object was replaced");
        check(ScholixServer::GameState == App()->GetRequestedState(), in + "another state was asked for");
        check(4711 == GameScore::Instance()->GetMoney(), in + "the money changed");
        check(date == GameTime::Instance()->AsString().Get(), in + "the date changed");
        check(!Game::Instance()->IsPaused() && factor == Game::Instance()->GetTimeFactor(),
              in + "the pause or the speed changed");
        check(homeBefore == FilesBelow(home.Path()), in + "a file of the player's changed");
        check(std::filesystem::is_empty(temp.Path()), in + "something was left in the temp folder");
        auto* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->FindWindowByClass("xguimessagebox", nullptr));
        if (!box) return 11;
        const std::string outside = TextOutside(box);
        check(outside.empty(), in + outside);
        box->PressOk();
        xRef<xRoot> gone(box);
        for (int i = 0; i < 100 && gone.isvalid(); i++) {
            if (!Frames(1)) return 12;
        }
        if (!check(!gone.isvalid(), in + "the box stays")) break;
    }
    // The game goes on: its day ends and the next begins.
    GameTime::Instance()->SetDayInReal(GameTime::MinDayInReal);
    const int day = GameTime::Instance()->GetDay();
    for (int i = 0; i < 2000 && day == GameTime::Instance()->GetDay(); i++) {
        if (!Frames(1)) return 13;
    }
    check(day != GameTime::Instance()->GetDay(), "no day passes");
    limit.reset();
    program.End();
    for (const std::string& f : faults) fprintf(stderr, "%s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}

// The box says that the save or level is whole and that there was no room
// to keep the running game while it loads; nothing on disk changes, and
// the game runs on with its date and money.
TEST_P(NoRoomRun, TheFileIsNotReadAndTheGameRunsOn)
{
    const NoRoomCase& c = GetParam();
    std::unique_ptr<xtest::ForeignPath> foreign;
    if (!c.full) {
        foreign.reset(new xtest::ForeignPath(temp.Path(), 0755));
        ASSERT_TRUE(foreign->Made());
    }
    EXPECT_EXIT(_exit(RunWithoutRoom(c)), testing::ExitedWithCode(0), "");
    foreign.reset();
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

INSTANTIATE_TEST_SUITE_P(Refusals, NoRoomRun,
                         ::testing::Values(NoRoomCase{"TempFolderNotWritable", false}, NoRoomCase{"DiskFull", true}),
                         [](const ::testing::TestParamInfo<NoRoomCase>& info) { return info.param.what; });

} // namespace
