//------------------------------------------------------------------------------
//  The game program run in this process: offscreen display, OpenAL's null
//  output, a temporary home.
//------------------------------------------------------------------------------
#include "input/xinputclick.h"
#include "scholix/pickdown.h"
#include "tools/xnodelist.h"
#include "app/gameprogram.h"
#include "gui/xguidirlister.h"
#include "gui/xguievent.h"
#include "gui/xguifiledialog.h"
#include "gui/xguiserver.h"
#include "gui/xguiwidget.h"
#include "gui/xguiwindow.h"
#include "gui/xguimessagebox.h"
#include "file/xsavegamearchive.h"
#include "shell/scholixserver.h"
#include "scholix/flow/game.h"
#include "scholix/economy/ticker.h"
#include "scholix/economy/gamescore.h"
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <fstream>
#include "gameutil/highscore.h"
#include "gameutil/preferences.h"
#include "gfx2/xgfxserver2.h"
#include "gfx2/gl/xd3d9server.h"
#include "input/xdi8server.h"
#include "input/xinputserver.h"
#include "platform/display/xoswindow.h"
#include "platform/input/xosjoystick.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "misc/xconserver.h"
#include "platform/os/xosinstance.h"
#include "platform/os/xosmessagebox.h"
#include "support/xtestinput.h"
#include "support/xtestforeign.h"
#include "support/xtestsupport.h"
#include "support/xtestprocess.h"
#include "audio3/fakeaudio.h"
#include "audio3/xaudioserver3.h"
#include "gui/xguitextlabel.h"
#include "koval/xkovalpagewindow.h"
#include "koval/xkovalserver.h"
#include "gameutil/cameracontroller.h"
#include "scholix/buildings/building.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "support/xtestgamefolders.h"
#include "support/xtestgameframes.h"
#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_video.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

namespace {
class GameRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        xGameProgram::SetKernelHook(xtest::GameFolders::Hook);
    }
    void TearDown() override
    {
        xGameProgram::SetKernelHook(nullptr);
        xGameProgram::SetProbes(nullptr, nullptr);
    }

    int Start(std::vector<const char*> args = {})
    {
        args.insert(args.begin(), "scholixflorantis");
        return this->program.Start(CmdLineArgs((int)args.size(), args.data()));
    }
    ScholixServer* App() { return ScholixServer::Instance(); }
    // Runs frames until the state is entered; false when the loop ended
    // first or it did not come within `max` frames.
    bool FramesUntil(int state, int max = 200) { return xtest::RunFramesUntil(program, state, max); }
    bool Frames(int n) { return xtest::RunFrames(program, n); }
    // Escape in the next frame, as the window would deliver it.
    void Escape() { xtest::PostKey(xInputServer::Instance(), 12); }
    // How many of the ticker's lines and waiting messages read `text`, and
    // the index of the first in the order they show (lines, then waiting
    // messages; -1 for none).
    static int Told(const char* text)
    {
        int n = 0;
        for (int i = 0; i < Ticker::Instance()->GetNumWaitingMessages(); i++) {
            n += 0 == strcmp(text, Ticker::Instance()->GetWaitingMessage(i).text.Get());
        }
        for (int i = 0; i < Ticker::Instance()->GetNumLines(); i++) {
            n += 0 == strcmp(text, Ticker::Instance()->GetLine(i).text.Get());
        }
        return n;
    }
    static int TickerIndex(const char* text)
    {
        const Ticker* t = Ticker::Instance();
        for (int i = 0; i < t->GetNumLines(); i++) {
            if (0 == strcmp(text, t->GetLine(i).text.Get())) return i;
        }
        for (int i = 0; i < t->GetNumWaitingMessages(); i++) {
            if (0 == strcmp(text, t->GetWaitingMessage(i).text.Get())) return t->GetNumLines() + i;
        }
        return -1;
    }
    // A key of the input server's names, pressed in the next frame.
    void Press(const char* name)
    {
        const int code = xtest::KeyCode(name);
        if (code < 0) ADD_FAILURE() << "no key " << name;
        else xtest::PostKey(xInputServer::Instance(), code);
    }
    // Starts the test's first level (without scene objects: the shipped
    // levels' come with the world view's content) and runs into the game.
    void StartLevel(const char* name = "testlevel_0")
    {
        xKernelServer* ks = program.GetKernel();
        ks->GetFileServer()->SetAssign("levels", X_TEST_DATA_DIR "/app/levels/");
        if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
        ASSERT_TRUE(App()->LevelLoad(name));
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    }
    // A building the level placed under that name, or null.
    Building* PlacedBuilding(const char* name)
    {
        return static_cast<Building*>(
            program.GetKernel()->Lookup((std::string("/game/game/infrastructure/buildings/") + name).c_str()));
    }
    // Turns the camera to look at `centre` and puts the mouse where the
    // world point `at` appears on screen; false when it is behind the eye.
    bool PointMouseAt(const vector3& centre, const vector3& at)
    {
        CameraController* camera = Game::Instance()->GetCamera();
        if (!camera) return false;
        camera->SetLookAt(centre);
        camera->UpdateTransform();
        matrix44 view = camera->GetTransform();
        view.Invert();
        const vector4 clip = vector4(at.x, at.y, at.z, 1.0f) * view * xGfxServer2::Instance()->GetCamera().GetProjection();
        if (!(clip.w > 0.0f)) return false;
        const vector2 mouse(clip.x / clip.w * 0.5f + 0.5f, 0.5f - clip.y / clip.w * 0.5f);
        xInputServer::Instance()->SetMousePos(mouse);
        xGuiServer::Instance()->SetMousePos(mouse);
        return true;
    }
    // A video ignores keys in its first frame.
    void SkipVideo()
    {
        ASSERT_TRUE(Frames(2));
        Escape();
        ASSERT_TRUE(Frames(1));
    }
    // Start up to the main menu with the three videos skipped.
    void StartToMainMenu(std::vector<const char*> args = {})
    {
        ASSERT_EQ(-1, Start(args));
        for (int state : {ScholixServer::CutScene, ScholixServer::CutScene2, ScholixServer::Intro}) {
            ASSERT_TRUE(FramesUntil(state)) << state;
            SkipVideo();
        }
        ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    }
    std::string LogFile() const
    {
        return this->home.Path() + "/.local/share/QuennickLabs/Xelvar2/Scholix Florantis Demoversion.log";
    }
    std::string AppData(const char* name) const
    {
        return this->home.Path() + "/.local/share/Tarnholm/Scholix Florantis Demoversion/" + name;
    }
    // Ends the run; what the kernel's teardown printed goes to `teardown`.
    int End()
    {
        testing::internal::CaptureStdout();
        const int code = this->program.End();
        this->teardown = testing::internal::GetCapturedStdout();
        return code;
    }

    // A mode of another user's data folder, the first lines of the box the
    // start shows for it, and what the start reads there.
    struct DataFolderCase {
        mode_t mode;
        const char* text;
        int music;
        int entries;
    };
    int RunInForeignDataFolder(const std::string& folder, const DataFolderCase& c);
    // After a run that had to leave the options and the highscore table as
    // they were: both files hold their bytes, neither was set aside, and one
    // box at the start said each of `pieces`.
    void ExpectBothKept(const std::string& options, const std::string& table, const std::vector<std::string>& boxes,
                        const std::vector<std::string>& pieces)
    {
        EXPECT_EQ(options, xtest::ReadFile(AppData("options.x2")));
        EXPECT_EQ(table, xtest::ReadFile(AppData("highscore.bin")));
        EXPECT_FALSE(std::filesystem::exists(AppData("options.x2.broken")));
        EXPECT_FALSE(std::filesystem::exists(AppData("highscore.bin.broken")));
        ASSERT_EQ(1u, boxes.size());
        for (const std::string& piece : pieces) EXPECT_NE(std::string::npos, boxes[0].find(piece)) << boxes[0];
    }

    // Where the user "nobody" can reach them: the unreadable files' test
    // runs as that user.
    xtest::TempUserHome home{xtest::TempDir::ReachableByAnyone()};
    xtest::GameFolders bin{xtest::TempDir::ReachableByAnyone()};
    xtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.Path().c_str()};
    xGameProgram program;
    std::string teardown;
};

TEST(CmdLineArgsTest, TextFormAndOptions)
{
    struct Case {
        const char* line;
        std::vector<std::string> entries;
        int taskSet;
        bool failSafe;
        const char* file;
    };
    const Case cases[] = {
        {"", {"invalid"}, -1, false, ""},
        {"-forcetaskset 3 -failsave", {"invalid", "-forcetaskset", "3", "-failsave"}, 3, true, ""},
        {"-failsave -forcetaskset", {"invalid", "-failsave", "-forcetaskset"}, -1, true, ""},
        {"-forcetaskset abc", {"invalid", "-forcetaskset", "abc"}, 0, false, ""},
        {"-open \"C:\\my saves\\a.scholixflorantis\"", {"invalid", "-open", "C:\\my saves\\a.scholixflorantis"}, -1,
         false, "C:\\my saves\\a.scholixflorantis"},
        {"-open \"my saves", {"invalid", "-open", "my", "saves"}, -1, false, "my"},
        {"-open", {"invalid", "-open"}, -1, false, ""},
        {"-failsave  ", {"invalid", "-failsave", ""}, -1, true, ""},
        {"-failsave ", {"invalid", "-failsave"}, -1, true, ""},
        {"-FAILSAVE\t-Open x", {"invalid", "-FAILSAVE", "-Open", "x"}, -1, false, ""},
    };
    for (const Case& c : cases) {
        CmdLineArgs args(c.line);
        std::vector<std::string> got;
        for (int i = 0; i < args.Count(); i++) got.push_back(args.Get(i));
        EXPECT_EQ(c.entries, got) << c.line;
        EXPECT_EQ(c.taskSet, args.ForcedTaskSet()) << c.line;
        EXPECT_EQ(c.failSafe, args.FailSafe()) << c.line;
        EXPECT_EQ(c.file, args.StartupFile()) << c.line;
        EXPECT_EQ(0, args.Find("invalid")) << c.line;
    }

    // At most 64 entries, from text and from a program's arguments.
    std::string many;
    std::vector<const char*> argv = {"prog"};
    for (int i = 0; i < 70; i++) {
        many += "a" + std::to_string(i) + " ";
        argv.push_back("x");
    }
    CmdLineArgs fromText(many.c_str());
    EXPECT_EQ(64, fromText.Count());
    EXPECT_STREQ("a62", fromText.Get(63));
    EXPECT_EQ(64, CmdLineArgs((int)argv.size(), argv.data()).Count());
}

TEST_F(GameRun, ProbeFailuresShowTheirBoxAndEndWithOne)
{
    static std::vector<std::string> boxes;
    boxes.clear();
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char* caption, const char* text, bool isError) {
        EXPECT_STREQ("Scholix Florantis Demoversion", caption);
        EXPECT_TRUE(isError);
        boxes.push_back(text);
    });
    auto fail = [](std::string& what) {
        what = "kaputt";
        return false;
    };
    auto pass = [](std::string&) { return true; };
    xGameProgram::SetProbes(fail, pass);
    EXPECT_EQ(1, Start());
    xGameProgram::SetProbes(pass, fail);
    EXPECT_EQ(1, Start());
    xOsSetMessageBoxFunc(old);
    ASSERT_EQ(2u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("OpenGL 3.3")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[0].find("(kaputt)")) << boxes[0];
    EXPECT_NE(std::string::npos, boxes[1].find("Die Soundkarte konnte nicht initialisiert werden (Fehlercode: 'kaputt')"))
        << boxes[1];
    // On a real screen the box shows there too (no window exists yet to
    // carry it); a headless run never waits on one.
    EXPECT_FALSE(xOsShowStartupMessageBox("Scholix Florantis Demoversion", "kaputt", true));
    // Nothing was left behind: the next start takes the instance lock.
    xOsInstance probe;
    std::string why;
    EXPECT_EQ(xOsInstanceResult::First, probe.Acquire("scholixflorantis", why)) << why;
}

// Options and a highscore table that do not load are set aside as
// ".broken" copies, and one message box at the start names them; the next
// start, with the files the first one wrote, says nothing. Named pipes in
// their places neither stop the start nor the end.
TEST_F(GameRun, DamagedOptionsAndHighscoreAreToldOnce)
{
    static std::vector<std::string> boxes;
    boxes.clear();
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char* text, bool) { boxes.push_back(text); });
    ASSERT_TRUE(xtest::MakeDirs(AppData("")));
    xtest::WriteFile(AppData("options.x2"), "Lautst\xe4rke = 7\n");
    xtest::WriteFile(AppData("highscore.bin"), "Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n");
    ASSERT_EQ(-1, Start());
    EXPECT_EQ(0, End());
    ASSERT_EQ(1u, boxes.size());
    const std::string& box = boxes[0];
    for (const std::string& piece :
         {std::string("Die Einstellungen waren besch\xe4" "digt und wurden beiseitegelegt als:\n") +
              AppData("options.x2.broken"),
          std::string("Die Bestenliste war besch\xe4" "digt und wurde beiseitegelegt als:\n") +
              AppData("highscore.bin.broken")}) {
        EXPECT_NE(std::string::npos, box.find(piece)) << box;
    }
    EXPECT_EQ("Lautst\xe4rke = 7\n", xtest::ReadFile(AppData("options.x2.broken")));
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("highscore.bin.broken")).find("Ida"));

    // Killed before its end, that run would have left the damaged files
    // in place: the next start names the copies the first one made, and
    // makes no second ones.
    const std::string options = xtest::ReadFile(AppData("options.x2"));
    const std::string table = xtest::ReadFile(AppData("highscore.bin"));
    xtest::WriteFile(AppData("options.x2"), "Lautst\xe4rke = 7\n");
    xtest::WriteFile(AppData("highscore.bin"), "Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n");
    ASSERT_EQ(-1, Start());
    EXPECT_EQ(0, End());
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(boxes[0], boxes[1]);
    EXPECT_FALSE(std::filesystem::exists(AppData("options.x2.broken.2")));
    EXPECT_FALSE(std::filesystem::exists(AppData("highscore.bin.broken.2")));
    EXPECT_EQ(options, xtest::ReadFile(AppData("options.x2")));
    EXPECT_EQ(table, xtest::ReadFile(AppData("highscore.bin")));
    boxes.pop_back();

    ASSERT_EQ(-1, Start());
    EXPECT_EQ(0, End());
    EXPECT_EQ(1u, boxes.size());

    {
        const std::string status = xtest::ReadFile(AppData("status"));
        remove(AppData("options.x2").c_str());
        remove(AppData("highscore.bin").c_str());
        xtest::TrapFifo options(AppData("options.x2"));
        xtest::TrapFifo highscore(AppData("highscore.bin"));
        ASSERT_TRUE(options.Made() && highscore.Made());
        ASSERT_EQ(-1, Start());
        App()->SetPlayerName("Ben");
        EXPECT_EQ(0, End());
        EXPECT_FALSE(options.Waited() || highscore.Waited()) << "the game waited on a named pipe";
        // The pipe is no table the game could read, so the pair stays as
        // it is and the box says so; the options get their file.
        ASSERT_EQ(2u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[1].find("Die Bestenliste konnte nicht gelesen werden. Die Datei bleibt "
                                                   "unver\xe4ndert:\n" + AppData("highscore.bin")))
            << boxes[1];
        boxes.pop_back();
        EXPECT_EQ(std::filesystem::file_type::fifo, std::filesystem::status(AppData("highscore.bin")).type());
        EXPECT_EQ(status, xtest::ReadFile(AppData("status")));
        remove(AppData("highscore.bin").c_str());
    }
    EXPECT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("options.x2")).find("Ben"));

    // Damaged again at a later start: the new copies go beside the first
    // ones, and the box names the new ones.
    xtest::WriteFile(AppData("options.x2"), "Lautst\xe4rke = 3\n");
    xtest::WriteFile(AppData("highscore.bin"), "Ben,2.1.2000,r,i,(800|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n");
    ASSERT_EQ(-1, Start());
    EXPECT_EQ(0, End());
    ASSERT_EQ(2u, boxes.size());
    for (const char* copy : {"options.x2.broken.2", "highscore.bin.broken.2"}) {
        EXPECT_NE(std::string::npos, boxes[1].find(AppData(copy))) << boxes[1];
    }
    EXPECT_EQ("Lautst\xe4rke = 7\n", xtest::ReadFile(AppData("options.x2.broken")));
    EXPECT_EQ("Lautst\xe4rke = 3\n", xtest::ReadFile(AppData("options.x2.broken.2")));
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("highscore.bin.broken")).find("Ida"));
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("highscore.bin.broken.2")).find("Ben"));
    xOsSetMessageBoxFunc(old);
}

// However the options file is damaged, the player sees one box, the
// game's German one naming the set-aside copy; what the engine has to say
// about the file goes to the log.
TEST_F(GameRun, DamagedOptionsShowOnlyTheGamesBox)
{
    static std::vector<std::string> boxes;
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char* text, bool) { boxes.push_back(text); });
    ASSERT_TRUE(xtest::MakeDirs(AppData("")));
    const struct {
        const char* what;
        std::string content;
        const char* logged;
    } cases[] = {
        {"a '$' without its end", std::string("\x89$\x01\x00Lautst\xe4rke 7\n", 13), "outside first 256 bytes"},
        {"a tag without ':'", "# $parser xtclserver$ $class:xroot$\n", "definition in object file broken"},
        {"another class", "# $parser:xtclserver$ $class:xenv$\n", "expected 'xtclserver' and 'xroot'"},
        {"another reader", "# $parser:xbinscriptserver$ $class:xroot$\nkaputt\n", "Could not load object"},
        {"a number of five thousand digits",
         "# $parser:xtclserver$ $class:xroot$\nnew xenv MusicVolume\nsel MusicVolume\n.seti " +
             std::string(5000, '9') + "\nsel ..\n",
         "Broken input args, object '/options.loading/MusicVolume', command 'seti'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        xtest::WriteFile(AppData("options.x2"), c.content);
        ASSERT_EQ(-1, Start());
        EXPECT_EQ(0, End());
        ASSERT_EQ(1u, boxes.size()) << (boxes.empty() ? "" : boxes[0]);
        EXPECT_EQ(0u, boxes[0].find("Die Einstellungen waren besch\xe4" "digt")) << boxes[0];
        EXPECT_NE(std::string::npos, boxes[0].find(AppData("options.x2.broken"))) << boxes[0];
        EXPECT_NE(std::string::npos, xtest::ReadFile(LogFile()).find(c.logged));
    }
    xOsSetMessageBoxFunc(old);
}

// Damaged options and a damaged highscore table that cannot be set aside
// (the disk is full) stay as they are, the end of the run writes neither,
// and one box tells the player so.
TEST_F(GameRun, DamagedFilesThatCannotBeSetAsideStay)
{
    static std::vector<std::string> boxes;
    boxes.clear();
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char* text, bool) { boxes.push_back(text); });
    ASSERT_TRUE(xtest::MakeDirs(AppData("")));
    // Larger than the files this run may write (the log among them).
    const std::string options = "Lautst\xe4rke = 7\n" + std::string(3 << 20, '#');
    const std::string table = "Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n" + std::string(3 << 20, '#');
    xtest::WriteFile(AppData("options.x2"), options);
    xtest::WriteFile(AppData("highscore.bin"), table);
    void (*oldSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &lim));
    const rlim_t room = lim.rlim_cur;
    lim.rlim_cur = 2 << 20;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &lim));
    const int started = Start();
    if (-1 == started) {
        App()->SetPlayerName("Ben");
        End();
    }
    lim.rlim_cur = room;
    setrlimit(RLIMIT_FSIZE, &lim);
    signal(SIGXFSZ, oldSignal);
    xOsSetMessageBoxFunc(old);
    ASSERT_EQ(-1, started);
    ExpectBothKept(options, table, boxes,
                   {std::string("Die Einstellungen sind besch\xe4" "digt und konnten nicht beiseitegelegt werden. "
                                "Die Datei bleibt unver\xe4ndert:\n") + AppData("options.x2"),
                    std::string("Die Bestenliste ist besch\xe4" "digt und konnte nicht beiseitegelegt werden. Die "
                                "Datei bleibt unver\xe4ndert:\n") + AppData("highscore.bin")});
}

// The disk fills during a run: at its end neither the options nor the
// table of this run can be written. The files of the run before stay
// whole, with no temporary file beside them, and one box names both files.
TEST_F(GameRun, AFullDiskAtTheEndIsSaid)
{
    static std::vector<std::string> boxes;
    boxes.clear();
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char* text, bool) { boxes.push_back(text); });
    const auto play = [this](const char* name, int score) {
        App()->SetPlayerName(name);
        HighscoreEntry e;
        e.SetName(name);
        e.SetAttr(HighscoreEntry::AttrScore, score);
        return App()->GetHighscore()->Insert(e);
    };
    ASSERT_EQ(-1, Start());
    ASSERT_TRUE(play("Ida", 900));
    ASSERT_EQ(0, End());
    EXPECT_TRUE(boxes.empty());
    const std::string options = xtest::ReadFile(AppData("options.x2"));
    const std::string table = xtest::ReadFile(AppData("highscore.bin"));
    const std::string status = xtest::ReadFile(AppData("status"));
    ASSERT_NE(std::string::npos, options.find("Ida"));

    ASSERT_EQ(-1, Start());
    ASSERT_TRUE(play("Ben", 950));
    int ended = 1;
    {
        // No file of this process grows by a byte: a full disk.
        xtest::FileSizeLimit full(0);
        ended = this->program.End();
    }
    EXPECT_EQ(0, ended);
    EXPECT_EQ(options, xtest::ReadFile(AppData("options.x2")));
    EXPECT_EQ(table, xtest::ReadFile(AppData("highscore.bin")));
    EXPECT_EQ(status, xtest::ReadFile(AppData("status")));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(AppData(""))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "options.x2", "status"}), names);
    ASSERT_EQ(1u, boxes.size());
    for (const std::string& piece :
         {"Die Einstellungen konnten nicht gespeichert werden. Die Datei bleibt unver\xe4ndert:\n" +
              AppData("options.x2"),
          "Die Bestenliste konnte nicht gespeichert werden. Die Datei bleibt unver\xe4ndert:\n" +
              AppData("highscore.bin")}) {
        EXPECT_NE(std::string::npos, boxes[0].find(piece)) << boxes[0];
    }

    // With room again, the next run's end says nothing and keeps its pair.
    ASSERT_EQ(-1, Start());
    ASSERT_TRUE(play("Ben", 950));
    ASSERT_EQ(0, End());
    EXPECT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("options.x2")).find("Ben"));
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("highscore.bin")).find("Ben"));
    xOsSetMessageBoxFunc(old);
}

// The first run ends on a full disk: there were no options and no table
// before, and none is made. The box says so, and never that a file stays
// unchanged where none stands.
TEST_F(GameRun, AFullDiskAtTheEndOfAFirstRunSaysNoFileWasMade)
{
    static std::vector<std::string> boxes;
    boxes.clear();
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char* text, bool) { boxes.push_back(text); });
    ASSERT_EQ(-1, Start());
    ASSERT_FALSE(std::filesystem::exists(AppData("options.x2")));
    ASSERT_FALSE(std::filesystem::exists(AppData("highscore.bin")));
    App()->SetPlayerName("Ida");
    HighscoreEntry e;
    e.SetName("Ida");
    e.SetAttr(HighscoreEntry::AttrScore, 900);
    ASSERT_TRUE(App()->GetHighscore()->Insert(e));
    int ended = 1;
    {
        xtest::FileSizeLimit full(0);
        ended = this->program.End();
    }
    xOsSetMessageBoxFunc(old);
    EXPECT_EQ(0, ended);
    EXPECT_FALSE(std::filesystem::exists(AppData("options.x2")));
    EXPECT_FALSE(std::filesystem::exists(AppData("highscore.bin")));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Die Einstellungen konnten nicht gespeichert werden. Die Datei wurde nicht angelegt:\n" +
                  AppData("options.x2") +
                  "\n\nDie Bestenliste konnte nicht gespeichert werden. Die Datei wurde nicht angelegt:\n" +
                  AppData("highscore.bin") + "\n",
              boxes[0]);
}

// Options and a highscore table that this program may not read (another
// user's files in the player's folder) are not damaged: nothing is set
// aside, the end of the run writes neither, and one box says that they
// could not be read.
TEST_F(GameRun, UnreadableOptionsAndHighscoreStay)
{
    static std::vector<std::string> boxes;
    boxes.clear();
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char* text, bool) { boxes.push_back(text); });
    ASSERT_TRUE(xtest::MakeDirs(AppData("")));
    const std::string options = "# $parser:xtclserver$ $class:xroot$\nnew xenv MusicVolume\nsel MusicVolume\n"
                                ".seti 7\nsel ..\n";
    const std::string table = "Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n";
    xtest::WriteFile(AppData("options.x2"), options);
    xtest::WriteFile(AppData("highscore.bin"), table);
    int started = 0;
    {
        xtest::UnreadableFiles locked({AppData("options.x2"), AppData("highscore.bin")}, {home.Path(), bin.Path()});
        ASSERT_TRUE(locked.Made());
        started = Start();
        if (-1 == started) {
            App()->SetPlayerName("Ben");
            End();
        }
    }
    xOsSetMessageBoxFunc(old);
    ASSERT_EQ(-1, started);
    ExpectBothKept(options, table, boxes,
                   {"Die Einstellungen konnten nicht gelesen werden. Die Datei bleibt unver\xe4ndert:\n" +
                        AppData("options.x2"),
                    "Die Bestenliste konnte nicht gelesen werden. Die Datei bleibt unver\xe4ndert:\n" +
                        AppData("highscore.bin")});
    if (!boxes.empty()) {
        EXPECT_EQ(std::string::npos, boxes[0].find("besch\xe4" "digt")) << boxes[0];
    }
}

// The player's data folder is another user's. Of mode 0700, the start
// reads neither the options nor the highscore table, and one box says that
// neither can be read or kept there, naming the folder; the options are
// the defaults. Of mode 0755 or 0711, the start reads both, and one box
// says that neither can be saved there, naming the folder. Either way the
// end of the run changes nothing in it.
TEST_F(GameRun, ADataFolderOfAnotherUserIsSaidAndLeftAsItIs)
{
    // A run of the player's own leaves options and a table that load.
    ASSERT_TRUE(xtest::MakeDirs(AppData("")));
    const std::string options = "# $parser:xtclserver$ $class:xroot$\nnew xenv MusicVolume\nsel MusicVolume\n"
                                ".seti 7\nsel ..\n";
    xtest::WriteFile(AppData("options.x2"), options);
    ASSERT_EQ(-1, Start());
    HighscoreEntry ida;
    ida.SetName("Ida");
    ida.SetAttr(HighscoreEntry::AttrScore, 900);
    ASSERT_TRUE(App()->GetHighscore()->Insert(ida));
    ASSERT_EQ(0, End());
    const auto contents = [this] {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(AppData(""))) {
            files[e.path().filename()] = xtest::ReadFile(e.path());
        }
        return files;
    };
    const std::map<std::string, std::string> before = contents();
    ASSERT_EQ(3u, before.size());
    std::string folder = AppData("");
    folder.pop_back();
    // Shut, the folder hides both files and the defaults apply; one that
    // may only be entered gives what can be read. Neither takes anything.
    const DataFolderCase cases[] = {
        {0700, "Die Einstellungen und die Bestenliste k\xf6nnen in diesem Ordner weder gelesen noch gespeichert "
               "werden. Der Ordner bleibt unver\xe4ndert:",
         100, 0},
        {0755, "Die Einstellungen und die Bestenliste k\xf6nnen in diesem Ordner nicht gespeichert werden. Der "
               "Ordner bleibt unver\xe4ndert:",
         7, 1},
        {0711, "Die Einstellungen und die Bestenliste k\xf6nnen in diesem Ordner nicht gespeichert werden. Der "
               "Ordner bleibt unver\xe4ndert:",
         7, 1},
    };
    for (const DataFolderCase& c : cases) {
        SCOPED_TRACE(c.mode);
        {
            xtest::ForeignPath foreign(folder, c.mode);
            ASSERT_TRUE(foreign.Made());
            EXPECT_EXIT(_exit(RunInForeignDataFolder(folder, c)), testing::ExitedWithCode(0), "");
        }
        EXPECT_EQ(before, contents());
    }
}

// The start and end of the test above, where the data folder is another
// user's; 0 when the box, the options and the table were right.
int GameRun::RunInForeignDataFolder(const std::string& folder, const DataFolderCase& c)
{
    if (!xtest::DropReadAnyPower() || 0 == access(folder.c_str(), W_OK)) return 3;
    if ((0700 == c.mode) != xtest::ForeignPath::IsShut(folder)) return 3;
    static std::vector<std::string> boxes;
    xOsSetMessageBoxFunc([](const char*, const char* text, bool) { boxes.push_back(text); });
    if (-1 != Start()) return 4;
    const int music = App()->GetMusicVolume();
    const int entries = App()->GetHighscore()->CountEntries();
    App()->SetPlayerName("Ben");
    HighscoreEntry ben;
    ben.SetName("Ben");
    ben.SetAttr(HighscoreEntry::AttrScore, 950);
    App()->GetHighscore()->Insert(ben);
    End();
    const std::string want = std::string(c.text) + "\n" + folder;
    if (1 == boxes.size() && 0 == boxes[0].find(want) && boxes[0].find_last_not_of('\n') + 1 == want.size() &&
        c.music == music && c.entries == entries) {
        return 0;
    }
    fprintf(stderr, "music volume %d, %d entries, %d boxes\n", music, entries, (int)boxes.size());
    for (const std::string& b : boxes) fprintf(stderr, "box: %s\n", b.c_str());
    return 1;
}

// "-open" of a saved game that an earlier version named in the code page
// loads it by the UTF-8 name the start gives it.
TEST_F(GameRun, AnOpenedSaveNamedInTheCodePageLoadsAfterItsRenaming)
{
    ASSERT_EQ(-1, Start());
    StartLevel();
    GameScore::Instance()->SetMoney(4242);
    ASSERT_TRUE(App()->GameSave("Caf\xe9.scholixflorantis"));
    EXPECT_EQ(0, End());
    const std::string save = home.Path() + "/Documents/Scholix Florantis/";
    ASSERT_EQ(0, rename((save + "Caf\xc3\xa9.scholixflorantis").c_str(), (save + "Caf\xe9.scholixflorantis").c_str()));

    const std::string open = save + "Caf\xe9.scholixflorantis";
    ASSERT_EQ(-1, Start({"-open", open.c_str()}));
    xKernelServer* ks = program.GetKernel();
    ks->GetFileServer()->SetAssign("levels", X_TEST_DATA_DIR "/app/levels/");
    if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
    for (int state : {ScholixServer::CutScene, ScholixServer::CutScene2, ScholixServer::Intro}) {
        ASSERT_TRUE(FramesUntil(state)) << state;
        SkipVideo();
    }
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    EXPECT_EQ(4242, GameScore::Instance()->GetMoney());
    EXPECT_TRUE(std::filesystem::exists(save + "Caf\xc3\xa9.scholixflorantis"));
    EXPECT_EQ(std::string::npos, xtest::ReadFile(LogFile()).find("could not be loaded")) << xtest::ReadFile(LogFile());
    EXPECT_EQ(0, End());
}

// When the application server cannot open, the program ends with 1 and
// leaves nothing behind.
TEST_F(GameRun, AnApplicationServerThatDoesNotOpenEndsWithOne)
{
    xGameProgram::SetKernelHook([](xKernelServer* ks) {
        xtest::GameFolders::Hook(ks);
        ks->New("xroot", "/sys/servers/gfx");
    });
    EXPECT_EQ(1, Start());
    EXPECT_NE(std::string::npos, xtest::ReadFile(LogFile()).find("'/sys/servers/gfx' is no 'xd3d9server'"));
    xOsInstance probe;
    std::string why;
    EXPECT_EQ(xOsInstanceResult::First, probe.Acquire("scholixflorantis", why)) << why;
}

// A fatal error ends the game with 1: here the sound device that the probe
// found but the audio server cannot open.
TEST_F(GameRun, AFatalErrorEndsWithOne)
{
    auto pass = [](std::string&) { return true; };
    xGameProgram::SetProbes(pass, pass);
    EXPECT_EXIT(
        {
            FakeAudio audio;
            audio.openSucceeds = false;
            Start();
        },
        testing::ExitedWithCode(1), "Die Soundkarte konnte nicht initialisiert werden");
}

// The whole road: the servers in their order, the splash, the three videos
// ended by a key, the main menu, a level through loading, its analysis and
// the highscore list back to the main menu and the end; a second start in
// between only raises this one.
TEST_F(GameRun, StartsRunsItsStatesAndCloses)
{
    ASSERT_EQ(-1, Start());
    xKernelServer* ks = program.GetKernel();
    std::vector<std::string> order;
    for (xRoot* s = ks->Lookup("/sys/servers")->GetHead(); s; s = s->GetSucc()) order.push_back(s->GetName());
    const std::vector<std::string> expected = {"script",   "console", "gfx",  "scene", "variable", "resource", "input",
                                               "audio",    "gui",     "koval", "video", "shadow",  "locale",   "pref"};
    std::vector<std::string> ours;
    for (const std::string& n : order) {
        for (const std::string& e : expected) {
            if (n == e) ours.push_back(n);
        }
    }
    EXPECT_EQ(expected, ours);
    // The developer tool that shows object files in the scene.
    EXPECT_TRUE(xNodeList::HasInstance());
    // Open ran one frame with the splash screen; the video follows.
    EXPECT_EQ(ScholixServer::SplashScreen, App()->GetState());
    EXPECT_TRUE(ks->Lookup("/gui/SplashScreen/window0") || ks->FindClass("xscholixsplashscreen"));

    std::vector<int> states = {App()->GetState()};
    for (int state : {ScholixServer::CutScene, ScholixServer::CutScene2, ScholixServer::Intro}) {
        ASSERT_TRUE(FramesUntil(state)) << state;
        states.push_back(state);
        SkipVideo();
    }
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    states.push_back(App()->GetState());

    // A second start ends at once with 0 and this one hears of it.
    {
        xGameProgram second;
        const char* argv[] = {"scholixflorantis", "-open", "x"};
        EXPECT_EQ(0, second.Start(CmdLineArgs(3, argv)));
    }
    ASSERT_TRUE(Frames(1));

    App()->SetState(ScholixServer::SinglePlayer);
    ASSERT_TRUE(FramesUntil(ScholixServer::SinglePlayer));
    states.push_back(App()->GetState());
    // A first level without scene objects (the shipped levels' come with
    // the world view's content).
    program.GetKernel()->GetFileServer()->SetAssign("levels", X_TEST_DATA_DIR "/app/levels/");
    if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
    ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
    states.push_back(App()->GetState());
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    states.push_back(App()->GetState());
    ASSERT_TRUE(Game::Instance()->IsOpen());
    ASSERT_TRUE(Frames(3));
    // Every checksummed data file is there as built: no cheat line.
    int cheatLines = 0;
    Ticker* ticker = Ticker::Instance();
    for (int i = 0; i < ticker->GetNumWaitingMessages(); i++) {
        if (std::string(ticker->GetWaitingMessage(i).text.Get()).find("Schummeln") != std::string::npos) cheatLines++;
    }
    for (int i = 0; i < ticker->GetNumLines(); i++) {
        if (std::string(ticker->GetLine(i).text.Get()).find("Schummeln") != std::string::npos) cheatLines++;
    }
    EXPECT_EQ(0, cheatLines);

    for (int state : {ScholixServer::Analysis, ScholixServer::HighscoreList, ScholixServer::MainMenu}) {
        App()->SetState(state);
        ASSERT_TRUE(FramesUntil(state)) << state;
        states.push_back(state);
    }
    EXPECT_FALSE(Game::Instance()->IsOpen());
    App()->SetState(ScholixServer::Quit);
    EXPECT_FALSE(program.Frame());
    states.push_back(App()->GetState());
    EXPECT_EQ((std::vector<int>{4, 2, 3, 5, 6, 7, 11, 8, 10, 9, 6, 1}), states);

    EXPECT_EQ(0, End());
    EXPECT_FALSE(xNodeList::HasInstance());
    EXPECT_EQ(std::string::npos, teardown.find("referenced")) << teardown;
    const std::string log = xtest::ReadFile(LogFile());
    EXPECT_NE(std::string::npos, log.find("a second start asked this one to come to the front")) << log;
    EXPECT_EQ(std::string::npos, log.find("could not resolve brush")) << log;
    EXPECT_EQ(std::string::npos, log.find("could not set the window icon")) << log;
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("options.x2")).find("PlayerName"));
    EXPECT_FALSE(xtest::ReadFile(AppData("status")).empty());
    std::ifstream highscore(AppData("highscore.bin"));
    EXPECT_TRUE(highscore.good());
}

// Options: "-failsave" reads the player's file (the name stays) and uses
// the lowest graphics set for this start only (with the textures decoded
// at load, which a software renderer samples far faster); the enabled
// levels outlive the program.
TEST_F(GameRun, FailSafeKeepsTheOptionsAndLevelsOutliveTheProgram)
{
    ASSERT_EQ(-1, Start());
    xGfxServer2* gfx = xGfxServer2::Instance();
    EXPECT_EQ(1024, gfx->GetDisplayMode().GetWidth());
    EXPECT_TRUE(gfx->GetCompressedTextures());
    EXPECT_FLOAT_EQ(1.0f, gfx->GetFontScale());
    EXPECT_EQ(1, App()->GetEnabledLevels());
    App()->SetPlayerName("Anna");
    Preferences::Instance()->SetInt("EffectVolume", 40);
    App()->EnableLevel(3);
    App()->SetState(ScholixServer::Quit);
    EXPECT_FALSE(program.Frame());
    EXPECT_EQ(0, End());

    ASSERT_EQ(-1, Start({"-failsave"}));
    Preferences* p = Preferences::Instance();
    EXPECT_STREQ("Anna", p->GetString("PlayerName"));
    EXPECT_EQ(40, p->GetInt("EffectVolume"));
    EXPECT_EQ(0, p->GetInt("GraphicsSet"));
    gfx = xGfxServer2::Instance();
    EXPECT_EQ(800, gfx->GetDisplayMode().GetWidth());
    EXPECT_EQ(600, gfx->GetDisplayMode().GetHeight());
    EXPECT_FLOAT_EQ(0.78125f, gfx->GetFontScale());
    EXPECT_FALSE(gfx->GetCompressedTextures());
    EXPECT_NE(std::string::npos,
              std::string(program.GetKernel()->GetFileServer()->GetAssign("textures").Get()).find("textures_low"));
    EXPECT_EQ(9, App()->GetEnabledLevels());
    EXPECT_EQ(0, End());
    // What Close wrote back is the player's name, not the defaults, and the
    // next normal start has its graphics set again.
    EXPECT_NE(std::string::npos, xtest::ReadFile(AppData("options.x2")).find("Anna"));
    ASSERT_EQ(-1, Start());
    EXPECT_EQ(2, Preferences::Instance()->GetInt("GraphicsSet"));
    EXPECT_EQ(1024, xGfxServer2::Instance()->GetDisplayMode().GetWidth());
    EXPECT_TRUE(xGfxServer2::Instance()->GetCompressedTextures());
    EXPECT_EQ(0, End());
}

// The pause notice: "game paused" in white at the top while the game is
// paused, nothing there while it runs.
// Without a picking view set by anyone, the mouse picks through the camera
// and projection the world is drawn with: every structure of the shipped
// first level seen away from the middle of the screen is found where it is
// drawn.
TEST_F(GameRun, TheMousePicksWhatIsDrawnUnderIt)
{
    ASSERT_EQ(-1, Start());
    xKernelServer* ks = program.GetKernel();
    if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
    ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    Terrain* terrain = static_cast<Infrastructure*>(ks->Lookup("/game/game/infrastructure"))->GetTerrain();
    ASSERT_TRUE(Game::Instance()->GetCamera());
    matrix44 view = Game::Instance()->GetCamera()->GetTransform();
    view.Invert();
    const matrix44 projection = xGfxServer2::Instance()->GetCamera().GetProjection();
    int offCentre = 0;
    for (int z = 0; z < terrain->GetHeight(); z++) {
        for (int x = 0; x < terrain->GetWidth(); x++) {
            const GridCoordinate tile(z, x);
            Structure* s = terrain->TileAt(tile).HasStructure() ? terrain->TileAt(tile).GetStructure() : nullptr;
            if (!s) continue;
            const vector3 p = terrain->TileToPosition(tile);
            vector4 clip = vector4(p.x, 0.0f, p.z, 1.0f) * view * projection;
            if (clip.w <= 0.0f) continue;
            const vector2 mouse(clip.x / clip.w * 0.5f + 0.5f, 0.5f - clip.y / clip.w * 0.5f);
            if (mouse.x < 0.05f || mouse.x > 0.95f || mouse.y < 0.05f || mouse.y > 0.95f) continue;
            if (std::fabs(mouse.x - 0.5f) + std::fabs(mouse.y - 0.5f) < 0.25f) continue;
            offCentre++;
            float nearPlane;
            matrix44 invProjection, invView;
            FeedbackManager::GetPickView(nearPlane, invProjection, invView);
            EXPECT_EQ(s, terrain->GetStructureAtScreen(mouse, nearPlane, invProjection, invView)) << z << "," << x;
        }
    }
    EXPECT_GT(offCentre, 0);
    EXPECT_EQ(0, End());
}

// A wind turbine or a water tower stands on one tile and rises far above
// the tiles behind it. Pointed at anywhere up its mast or tower, the tooltip
// and a click name it, not the house on the ground behind; the house's
// ground beside the mast's line of sight still names the house.
TEST_F(GameRun, TallBuildingsArePickedAlongTheirWholeHeight)
{
    ASSERT_EQ(-1, Start());
    StartLevel("talltown");
    FeedbackManager* fb = FeedbackManager::Instance();
    // Each point names the building that it is on and that must be picked.
    struct Point {
        const char* name;
        float height;  // share of the building's model height
        float aside;   // across the camera's line of sight
    } points[] = {
        {"windrad", 0.5f, 0.0f},    {"windrad", 0.9f, 0.0f},    {"windradhaus", 0.0f, 7.0f},
        {"wasserturm", 0.5f, 0.0f}, {"wasserturm", 0.9f, 0.0f}, {"turmhaus", 0.0f, 7.0f},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(p.height));
        Building* aimed = PlacedBuilding(p.name);
        ASSERT_TRUE(aimed);
        GfxObject& model = aimed->GetVisual();
        ASSERT_TRUE(model.BindResource());
        const vector3 at = aimed->GetPosition() + vector3(p.aside, p.height * model.GetLocalBox().vmax.y, -p.aside);
        ASSERT_TRUE(PointMouseAt(aimed->GetPosition(), at));
        vector4 color;
        const std::string tip = fb->GetToolTipFeedback(color).Get();
        EXPECT_EQ(0u, tip.find(std::string(aimed->GetLocalizedName()) + "\n")) << tip;
        EXPECT_EQ(aimed, fb->PickBuilding());
    }
    EXPECT_EQ(0, End());
}

// A tree's or rock's column fills its tiles up to the crown, so the view
// ray to the foot of the house behind it passes through it first. The house
// takes the tooltip and the click there; the tree or rock only where the
// ray meets no building, and a click on it opens nothing.
TEST_F(GameRun, WhatTheWreckingBallClearsYieldsThePointerToABuildingBehindIt)
{
    ASSERT_EQ(-1, Start());
    StartLevel("treetown");
    FeedbackManager* fb = FeedbackManager::Instance();
    // The houses stand 10 units high on 20 x 20 units; the tree (10 high)
    // and the rock (5 high) stand on the tiles beside them towards +x, on
    // the camera's side. A point half a unit above the ground at a house's
    // side facing them is seen through them.
    struct Point {
        const char* aimedAt;
        vector3 offset;  // from its position
        const char* picked;
    } points[] = {
        {"baumhaus", vector3(9.0f, 0.5f, -2.0f), "baumhaus"},
        {"felshaus", vector3(9.0f, 0.5f, -2.0f), "felshaus"},
        {"baumhaus", vector3(0.0f, 5.0f, 0.0f), "baumhaus"},
        {"baum", vector3(0.0f, 5.0f, 0.0f), "baum"},
        {"fels", vector3(0.0f, 2.5f, 0.0f), "fels"},
        {"einzelbaum", vector3(0.0f, 5.0f, 0.0f), "einzelbaum"},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::string(p.aimedAt) + " at " + std::to_string(p.offset.x) + "," + std::to_string(p.offset.y));
        Building* aimed = PlacedBuilding(p.aimedAt);
        Building* picked = PlacedBuilding(p.picked);
        ASSERT_TRUE(aimed);
        ASSERT_TRUE(picked);
        ASSERT_TRUE(PointMouseAt(aimed->GetPosition(), aimed->GetPosition() + p.offset));
        vector4 color;
        const std::string tip = fb->GetToolTipFeedback(color).Get();
        EXPECT_EQ(0u, tip.find(std::string(picked->GetLocalizedName()) + "\n")) << tip;
        EXPECT_EQ(picked->IsClearedByWrecking() ? nullptr : picked, fb->PickBuilding());
    }
    EXPECT_EQ(0, End());
}

TEST_F(GameRun, PauseTextIsDrawnOnlyWhilePaused)
{
    ASSERT_EQ(-1, Start());
    StartLevel();
    auto whitePixels = [&]() {
        int n = 0;
        uint8_t rgba[4];
        xD3D9Server* gfx = static_cast<xD3D9Server*>(xGfxServer2::Instance());
        for (int y = 0; y < 110; y += 2) {
            for (int x = 300; x < 724; x += 3) {
                if (gfx->ReadBackBufferPixel(x, y, rgba) && rgba[0] > 200 && rgba[1] > 200 && rgba[2] > 200) n++;
            }
        }
        return n;
    };
    Game::Instance()->SetPaused(false);
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(0, whitePixels());
    Game::Instance()->SetPaused(true);
    ASSERT_TRUE(Frames(2));
    EXPECT_GT(whitePixels(), 20);
    EXPECT_STREQ("Spiel pausiert", Game::Instance()->GetPauseText().Get());
    EXPECT_EQ(0, End());
    EXPECT_EQ(std::string::npos, xtest::ReadFile(LogFile()).find("no font 'FontLarge'"));
}

TEST_F(GameRun, AJoysticksAxesAndButtonsReachTheNamedStates)
{
    // A joystick plugged in before the start is one of the game's input
    // devices; a start-up script can map its channels like any other.
    const int device = xOsAttachVirtualJoystick(2, 4, 1);
    ASSERT_GE(device, 0);
    ASSERT_EQ(-1, Start());
    EXPECT_TRUE(program.GetKernel()->Lookup("/sys/share/input/devs/joy0/channels/btn3"));
    xInputServer* input = xInputServer::Instance();
    ASSERT_TRUE(input->IsA("xdi8server"));
    int joy = -1;
    xDI8Server* di8 = static_cast<xDI8Server*>(input);
    for (xDI8Device* r = di8->FirstRecord(); r; r = di8->NextRecord(r)) {
        if (xDI8Device::Joystick == r->kind) joy = r->handle;
    }
    ASSERT_GE(joy, 0);
    input->BeginMap();
    ASSERT_TRUE(input->Map("joy0:+x", "StickRight"));
    ASSERT_TRUE(input->Map("joy0:btn3.pressed", "Fire"));
    input->EndMap();
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(xOsInjectJoystickAxis(joy, 0, 32767));
    ASSERT_TRUE(xOsInjectJoystickButton(joy, 3, true));
    ASSERT_TRUE(Frames(2));
    EXPECT_FLOAT_EQ(1.0f, input->GetSlider("StickRight"));
    EXPECT_TRUE(input->GetButton("Fire"));
    ASSERT_TRUE(xOsInjectJoystickButton(joy, 3, false));
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(input->GetButton("Fire"));
    EXPECT_EQ(0, End());
    xOsDetachVirtualJoystick(device);
}

// The game's own mapping: a joystick's first stick turns the camera (left
// and right) and zooms it (forward in, back out).
TEST_F(GameRun, AJoysticksFirstStickTurnsAndZoomsTheCamera)
{
    const int device = xOsAttachVirtualJoystick(2, 4, 1);
    ASSERT_GE(device, 0);
    ASSERT_EQ(-1, Start());
    StartLevel();
    int joy = -1;
    xDI8Server* di8 = static_cast<xDI8Server*>(xInputServer::Instance());
    for (xDI8Device* r = di8->FirstRecord(); r; r = di8->NextRecord(r)) {
        if (xDI8Device::Joystick == r->kind) joy = r->handle;
    }
    ASSERT_GE(joy, 0);
    CameraController* camera = Game::Instance()->GetCamera();
    ASSERT_TRUE(camera);
    ASSERT_FLOAT_EQ(200.0f, camera->GetDistance());
    // The stick is averaged over a few frames, so each move is held for
    // some and let go for as many before the next.
    auto hold = [&](int axis, int value) {
        EXPECT_TRUE(xOsInjectJoystickAxis(joy, axis, value));
        EXPECT_TRUE(Frames(4));
        EXPECT_TRUE(xOsInjectJoystickAxis(joy, axis, 0));
        EXPECT_TRUE(Frames(4));
    };
    float heading = camera->GetHeading();
    hold(0, 32767);
    EXPECT_GT(camera->GetHeading(), heading);
    heading = camera->GetHeading();
    ASSERT_TRUE(Frames(2));
    EXPECT_FLOAT_EQ(heading, camera->GetHeading());
    hold(0, -32768);
    EXPECT_LT(camera->GetHeading(), heading);

    hold(1, -32768);
    const float zoomedIn = camera->GetDistance();
    EXPECT_LT(zoomedIn, 200.0f);
    hold(1, 32767);
    EXPECT_GT(camera->GetDistance(), zoomedIn);
    EXPECT_EQ(0, End());
    xOsDetachVirtualJoystick(device);
}

TEST_F(GameRun, TheCameraAnswersTheWheelTheZoomKeysHomeAndTheTurnKeys)
{
    ASSERT_EQ(-1, Start());
    StartLevel();
    CameraController* camera = Game::Instance()->GetCamera();
    ASSERT_TRUE(camera);
    const uint32_t window =
        (uint32_t) static_cast<xD3D9Server*>(xGfxServer2::Instance())->GetWindowHandler().GetWindowId();
    auto key = [&](int symbol, bool down) { xOsInjectKey(window, symbol, down, false); };
    ASSERT_FLOAT_EQ(200.0f, camera->GetDistance());

    // The wheel away from the user zooms in, toward the user out again.
    xOsInjectWheel(window, 1);
    ASSERT_TRUE(Frames(1));
    const float zoomedIn = camera->GetDistance();
    EXPECT_LT(zoomedIn, 200.0f);
    xOsInjectWheel(window, -1);
    ASSERT_TRUE(Frames(1));
    EXPECT_GT(camera->GetDistance(), zoomedIn);

    // The held zoom keys, the keypad's and the main keyboard's (where "+"
    // is the shifted "=", its key): 200 units a second.
    struct ZoomKey { const char* what; int symbol; float sign; };
    const ZoomKey zoomKeys[] = {{"keypad +", SDLK_KP_PLUS, -1.0f}, {"keypad -", SDLK_KP_MINUS, 1.0f},
                                {"+", SDLK_PLUS, -1.0f},         {"-", SDLK_MINUS, 1.0f},
                                {"= +", SDLK_EQUALS, -1.0f}};
    for (const ZoomKey& z : zoomKeys) {
        SCOPED_TRACE(z.what);
        camera->SetResetPreset(0);
        camera->Reset();
        if (z.sign > 0.0f) {
            xOsInjectWheel(window, 1);
            ASSERT_TRUE(Frames(1));
        }
        key(z.symbol, true);
        ASSERT_TRUE(Frames(1));
        for (int i = 0; i < 3; i++) {
            const float before = camera->GetDistance();
            ASSERT_TRUE(Frames(1));
            const float expected = std::max(80.0f, std::min(200.0f, before + z.sign * 200.0f * camera->GetFrameTime()));
            EXPECT_NEAR(expected, camera->GetDistance(), 0.01f) << i;
        }
        key(z.symbol, false);
        ASSERT_TRUE(Frames(1));
    }

    // A held turn key turns 60 degrees a second of the clock from its
    // first frame on: the frames' times add up to the time that passed.
    // Held longer than a tap's step takes, the step adds nothing.
    xTimeServer* clock = xKernelServer::Instance()->GetTimeServer();
    key(SDLK_RIGHT, true);
    ASSERT_TRUE(Frames(1));
    const float start = camera->GetHeading();
    const double from = clock->GetFrameTime();
    float seconds = 0.0f;
    for (int i = 0; (i < 20) || (seconds < 0.3f); i++) {
        const float before = camera->GetHeading();
        ASSERT_TRUE(Frames(1));
        const float step = (camera->GetHeading() - before) * 180.0f / (float)X_PI;
        EXPECT_NEAR(60.0f * camera->GetFrameTime(), step, 1e-3f) << "frame " << i;
        seconds += camera->GetFrameTime();
    }
    const double passed = clock->GetFrameTime() - from;
    key(SDLK_RIGHT, false);
    ASSERT_TRUE(Frames(1));
    EXPECT_NEAR(passed, seconds, 0.002);
    EXPECT_NEAR(60.0 * passed, (camera->GetHeading() - start) * 180.0 / X_PI, 0.1);

    // A tap, down and up within one frame, never shows as held and still
    // turns a step of 10 degrees, at the held speed.
    for (int symbol : {SDLK_LEFT, SDLK_RIGHT}) {
        SCOPED_TRACE(symbol == SDLK_LEFT ? "left" : "right");
        const float from = camera->GetHeading();
        key(symbol, true);
        key(symbol, false);
        float tapSeconds = 0.0f;
        for (int i = 0; (i < 1000) && (tapSeconds < 0.5f); i++) {
            ASSERT_TRUE(Frames(1));
            tapSeconds += camera->GetFrameTime();
        }
        const float turned = (camera->GetHeading() - from) * 180.0f / (float)X_PI;
        EXPECT_NEAR(symbol == SDLK_LEFT ? -10.0f : 10.0f, turned, 1e-2f);
    }

    // Home: the view of the start, also after the map was scrolled.
    int w = 0, h = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(window), &w, &h);
    xOsInjectMouseMove(window, 0, h / 2);
    ASSERT_TRUE(Frames(3));
    xOsInjectMouseMove(window, w / 3, h / 2);
    ASSERT_TRUE(Frames(1));
    const vector3 opened = Game::Instance()->GetLookAt();
    ASSERT_GT(std::fabs(camera->GetLookAt().x - opened.x) + std::fabs(camera->GetLookAt().z - opened.z), 1.0f);
    xOsInjectWheel(window, 1);
    ASSERT_TRUE(Frames(1));
    ASSERT_LT(camera->GetDistance(), 200.0f);
    key(SDLK_HOME, true);
    ASSERT_TRUE(Frames(1));
    key(SDLK_HOME, false);
    ASSERT_TRUE(Frames(1));
    EXPECT_NEAR(45.0f, camera->GetHeading() * 180.0f / (float)X_PI, 1e-3f);
    EXPECT_FLOAT_EQ(200.0f, camera->GetDistance());
    EXPECT_FLOAT_EQ(opened.x, camera->GetLookAt().x);
    EXPECT_FLOAT_EQ(opened.z, camera->GetLookAt().z);
    EXPECT_EQ(0, End());
}

// The mouse at any of the screen's four edges scrolls the map, at both
// display sizes, also at the right edge, where the control bar stands
// (its click area takes the mouse, the camera still sees it).
TEST_F(GameRun, EveryScreenEdgeScrollsTheMap)
{
    for (const char* option : {"", "-failsave"}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(-1, option[0] ? Start({option}) : Start());
        StartLevel();
        Game* game = Game::Instance();
        CameraController* camera = game->GetCamera();
        ASSERT_TRUE(camera);
        game->SetPaused(false);
        const uint32_t window =
            (uint32_t) static_cast<xD3D9Server*>(xGfxServer2::Instance())->GetWindowHandler().GetWindowId();
        // The mouse in the window's pixels, which map to the display mode's.
        int w = 0, h = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window), &w, &h);
        ASSERT_GT(w, 0);
        // Far from the level's bounds in every direction.
        camera->SetMinLookAt(vector3(-10000.0f, 0.0f, -10000.0f));
        camera->SetMaxLookAt(vector3(10000.0f, 0.0f, 10000.0f));
        struct Edge {
            const char* what;
            int x, y;
            int cursor;
        } edges[] = {
            {"left", 0, h / 2, CameraController::CursorLeft},
            {"right", w - 1, h / 2, CameraController::CursorRight},
            {"top", w / 3, 0, CameraController::CursorUp},
            {"bottom", w / 3, h - 1, CameraController::CursorDown},
        };
        for (const Edge& e : edges) {
            SCOPED_TRACE(e.what);
            xOsInjectMouseMove(window, w / 3, h / 2);
            ASSERT_TRUE(Frames(2));
            const vector3 before = camera->GetLookAt();
            xOsInjectMouseMove(window, e.x, e.y);
            ASSERT_TRUE(Frames(3));
            const vector3 after = camera->GetLookAt();
            EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.z - before.z), 0.1f);
            EXPECT_EQ(e.cursor, camera->GetCursorType());
        }
        EXPECT_EQ(0, End());
    }
}

// The mouse at the right edge, where the control bar stands, brings every
// shipped level's last tiles out from under the bar at both display sizes:
// in the view the level opens with, the map's rim, wherever the screen's
// rows show it, ends up left of the bar, and its rightmost piece reaches
// the bar's edge.
TEST_F(GameRun, TheRightEdgeBringsEveryLevelsLastTilesOutFromUnderTheBar)
{
    for (const char* option : {"", "-failsave"}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(-1, option[0] ? Start({option}) : Start());
        // Steady frames of a twentieth of a second: the scroll takes some.
        program.GetKernel()->GetTimeServer()->LockDeltaT(0.05);
        const uint32_t window =
            (uint32_t) static_cast<xD3D9Server*>(xGfxServer2::Instance())->GetWindowHandler().GetWindowId();
        int w = 0, h = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(window), &w, &h);
        ASSERT_GT(w, 0);
        for (const char* level : {"testlevel_0", "testlevel_1", "testlevel_2", "testlevel_3", "testlevel_4"}) {
            SCOPED_TRACE(level);
            ASSERT_TRUE(App()->LevelLoad(level));
            ASSERT_TRUE(FramesUntil(ScholixServer::GameState, 300));
            // The level's events wait; the world need not be drawn.
            EventManager* em = EventManager::Instance();
            for (int i = 0; i < em->GetNumEvents(); i++) em->GetEvent(i).SetState(Event::Inactive);
            if (!xGfxServer2::Instance()->InDialogBoxMode()) xGfxServer2::Instance()->EnterDialogBoxMode();
            Game* game = Game::Instance();
            game->SetPaused(false);
            CameraController* camera = game->GetCamera();
            ASSERT_TRUE(camera);
            auto* bar = static_cast<xScholixControlMenu*>(
                xGuiServer::Instance()->FindWindowByClass("xscholixcontrolmenu", nullptr));
            ASSERT_TRUE(bar);
            const float edge = 2.0f * bar->GetRect().left - 1.0f;

            xOsInjectMouseMove(window, w - 1, h / 2);
            vector3 last = camera->GetLookAt();
            int still = 0;
            for (int i = 0; (i < 400) && (still < 3); i++) {
                ASSERT_TRUE(Frames(1));
                ASSERT_FALSE(game->IsPaused());
                const vector3 now = camera->GetLookAt();
                still = (std::fabs(now.x - last.x) + std::fabs(now.z - last.z) < 1e-4f) ? still + 1 : 0;
                last = now;
            }
            ASSERT_EQ(3, still) << "the view did not come to rest";
            xOsInjectMouseMove(window, w / 3, h / 2);
            ASSERT_TRUE(Frames(1));

            // Every tile on the map's rim, its outer corners projected.
            const Terrain* t = game->GetInfrastructure()->GetTerrain();
            matrix44 m = camera->GetViewMatrix();
            m *= xGfxServer2::Instance()->GetCamera().GetProjection();
            const float hx = t->GetTileWidth() / 2.0f, hz = t->GetTileHeight() / 2.0f;
            float rightmost = -10.0f;
            int shown = 0;
            for (int z = 0; z < t->GetHeight(); z++) {
                for (int x = 0; x < t->GetWidth(); x++) {
                    if ((z > 0) && (x > 0) && (z < t->GetHeight() - 1) && (x < t->GetWidth() - 1)) continue;
                    const vector3 c = t->TileToPosition(GridCoordinate(z, x));
                    for (const vector3& corner : {vector3(c.x - hx, 0, c.z - hz), vector3(c.x + hx, 0, c.z - hz),
                                                  vector3(c.x + hx, 0, c.z + hz), vector3(c.x - hx, 0, c.z + hz)}) {
                        const vector4 p = vector4(corner.x, corner.y, corner.z, 1.0f) * m;
                        if ((p.w <= 0.0f) || (std::fabs(p.y / p.w) > 1.0f)) continue;
                        shown++;
                        rightmost = std::max(rightmost, p.x / p.w);
                    }
                }
            }
            ASSERT_GT(shown, 0);
            EXPECT_LE(rightmost, edge + 1e-3f);
            EXPECT_GE(rightmost, edge - 0.02f);
        }
        EXPECT_EQ(0, End());
    }
}

// F5 saves the game into the quick-save slot, F9 loads it back through the
// loading screen, and says so in the ticker when there is nothing to load.
// F12 opens no console in a pupil's game.
TEST_F(GameRun, QuickKeysSaveAndLoadTheGame)
{
    ASSERT_EQ(-1, Start());
    StartLevel();
    EXPECT_FALSE(App()->QuickSaveExists());
    auto told = Told;
    Press("f9");
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(ScholixServer::GameState, App()->GetState());
    EXPECT_EQ(1, told("Kein Spielstand zum Laden vorhanden (F5 speichert einen)."));
    Press("f12");
    ASSERT_TRUE(Frames(2));
    xRoot* console = xKernelServer::Instance()->Lookup("/sys/servers/console");
    ASSERT_TRUE(console);
    EXPECT_FALSE(static_cast<xConServer*>(console)->IsOpen()) << "F12 opened the console";
    // A window over the game (the in-game menu, a message box) holds the
    // quick keys back, and the ticker says why; a closing one is gone.
    xGuiWidget* box = xGuiServer::Instance()->NewWindow("xguimessagebox", true);
    ASSERT_TRUE(box);
    ASSERT_TRUE(App()->IsGameWindowOpen());
    Press("f5");
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(App()->QuickSaveExists());
    EXPECT_EQ(1, told("Schnellspeichern (F5) geht erst, wenn kein Fenster mehr offen ist."));
    static_cast<xGuiWindow*>(box)->Close();
    EXPECT_FALSE(App()->IsGameWindowOpen());
    box->Release();
    ASSERT_FALSE(App()->IsGameWindowOpen());
    GameScore::Instance()->SetMoney(777);
    Press("f5");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(App()->QuickSaveExists());
    EXPECT_EQ(1, told("Spielstand gespeichert."));

    GameScore::Instance()->SetMoney(5);
    Press("f9");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    EXPECT_EQ(777, GameScore::Instance()->GetMoney());
    EXPECT_TRUE(Game::Instance()->IsOpen());

    // Both keys in one frame: the game is saved, then loaded, and the
    // loaded game's ticker says both.
    GameScore::Instance()->SetMoney(888);
    Ticker::Instance()->AddMessage(xString("vorher"), 1);
    Press("f5");
    Press("f9");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    EXPECT_EQ(888, GameScore::Instance()->GetMoney());
    EXPECT_EQ(0, told("vorher")) << "not loaded";
    EXPECT_EQ(1, told("Spielstand gespeichert."));
    EXPECT_EQ(1, told("Schnellspeicherstand geladen."));
    EXPECT_EQ(0, End());
}

// Hears every GUI event: counts the loading screens shown (one for each
// level start and each load) and, should a click start a second, disables
// the clicked button and removes the saved game, so that a repeating load
// ends and the test can say so; presses keys as a control bar comes up.
class LoadEar : public xGuiWidget {
public:
    void OnEvent(const xGuiEvent& e) override
    {
        xGuiWidget* w = e.GetWidget();
        if (xGuiEvent::Show == e.GetType() && w && w->IsA("xscholixcontrolmenu")) {
            // After a load, the game's control bar comes up before its
            // first frame is on screen.
            for (int key : keysWithControlBar) xtest::PostKey(xInputServer::Instance(), key);
            keysWithControlBar.clear();
        }
        if (xGuiEvent::Show != e.GetType() || !w || !w->IsA("xscholixsplashscreen")) return;
        if (++loads < 2) return;
        if (button.isvalid()) button->OnDisable();
        if (!saved.empty()) std::remove(saved.c_str());
    }
    int loads = 0;
    xRef<xGuiWidget> button;
    std::string saved;
    // Keys pressed (down and up) when the next control bar is shown.
    std::vector<int> keysWithControlBar;
};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(LoadEar, "xguiwidget");

static void AddLoadEarClass(xKernelServer* ks)
{
    X_ADD_MODULE(ks, LoadEar, "loadear");
}

namespace {

class QuickClick : public GameRun {
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        ASSERT_EQ(-1, Start());
        xKernelServer* ks = program.GetKernel();
        AddLoadEarClass(ks);
        ear = static_cast<LoadEar*>(ks->New("loadear", "/sys/test/loadear"));
        xGuiServer::Instance()->RegisterEventListener(ear);
        ks->GetFileServer()->SetAssign("levels", X_TEST_DATA_DIR "/app/levels/");
        if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
    }
    // Ends the run, the listener first.
    int EndGame()
    {
        xGuiServer::Instance()->UnregisterEventListener(ear);
        ear->Release();
        return End();
    }
    // Move, press and release in one frame, as a quick click comes at a
    // low frame rate.
    void Click(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        for (int type : {xInputEvent::MouseMove, xInputEvent::ButtonDown, xInputEvent::ButtonUp}) {
            xtest::LinkMouseEvent(type, (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
        }
        ear->button = w;
        ear->loads = 0;
        ASSERT_TRUE(Frames(1));
    }
    // Frames until more time has passed than a double click takes: a
    // player's next click on a window that came up meanwhile is no double
    // click's second press.
    void PauseLikeAPlayer()
    {
        xTimeServer* ts = program.GetKernel()->GetTimeServer();
        const double until = ts->GetTime() + xGuiServer::DoubleClickSpan;
        while (ts->GetTime() <= until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(Frames(1));
        }
    }
    LoadEar* ear = nullptr;
};

// The first widget of that name below w (depth first), or null.
xGuiWidget* FindNamed(xRoot* w, const char* name)
{
    for (xRoot* c = w->GetHead(); c; c = c->GetSucc()) {
        if (0 == strcmp(name, c->GetName()) && c->IsA("xguiwidget")) return static_cast<xGuiWidget*>(c);
        if (xGuiWidget* found = FindNamed(c, name)) return found;
    }
    return nullptr;
}

// A level start or a load that a click asks for runs once, also when the
// button is pressed and released within one frame: the frame that starts
// again after the load must not hand the same click to the windows again.
TEST_F(QuickClick, TheLoadDialogLoadsAndTheStartButtonStartsOnce)
{
    App()->SetState(ScholixServer::SinglePlayer);
    ASSERT_TRUE(FramesUntil(ScholixServer::SinglePlayer));
    ASSERT_TRUE(Frames(2));
    xGuiServer* gui = xGuiServer::Instance();
    xGuiWidget* window = gui->FindWindowByClass("xscholixnewgamewindow", nullptr);
    ASSERT_TRUE(window);
    xGuiWidget* start = FindNamed(window, "StartButton");
    ASSERT_TRUE(start && FindNamed(window, "mapButton0"));
    Click(FindNamed(window, "mapButton0"));
    ASSERT_TRUE(start->IsEnabled());
    Click(start);
    EXPECT_EQ(1, ear->loads) << "level starts";
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));

    // From the game and from the main menu.
    ear->saved = home.Path() + "/Documents/Scholix Florantis/eins.scholixflorantis";
    for (int state : {ScholixServer::GameState, ScholixServer::MainMenu}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(App()->GameSave("eins.scholixflorantis"));
        ASSERT_TRUE(std::filesystem::exists(ear->saved)) << ear->saved;
        App()->SetState(state);
        ASSERT_TRUE(FramesUntil(state));
        auto* dialog = static_cast<xGuiFileDialog*>(gui->NewWindow("xscholixloadgamedialog", true));
        ASSERT_TRUE(dialog && dialog->GetDirLister());
        dialog->GetDirLister()->SetSelectionIndex(0);
        ASSERT_TRUE(Frames(2));
        xGuiWidget* ok = FindNamed(dialog, "OkButton");
        ASSERT_TRUE(ok);
        // The last dialog's OK lay at the same place.
        ASSERT_NO_FATAL_FAILURE(PauseLikeAPlayer());
        Click(ok);
        EXPECT_EQ(1, ear->loads) << "loads";
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    }
    EXPECT_EQ(0, EndGame());
}

// F5 pressed in the frame of the click that starts the level saves the
// level once it runs: the frame that starts again after the load keeps the
// key, and the new-game window fading out counts as gone.
TEST_F(QuickClick, F5WithTheStartClickSavesTheStartedLevel)
{
    App()->SetState(ScholixServer::SinglePlayer);
    ASSERT_TRUE(FramesUntil(ScholixServer::SinglePlayer));
    ASSERT_TRUE(Frames(2));
    xGuiWidget* window = xGuiServer::Instance()->FindWindowByClass("xscholixnewgamewindow", nullptr);
    ASSERT_TRUE(window);
    xGuiWidget* start = FindNamed(window, "StartButton");
    ASSERT_TRUE(start && FindNamed(window, "mapButton0"));
    Click(FindNamed(window, "mapButton0"));
    xtest::PostKey(xInputServer::Instance(), xtest::KeyCode("f5"));
    Click(start);
    EXPECT_EQ(1, ear->loads) << "level starts";
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    EXPECT_TRUE(App()->QuickSaveExists());
    EXPECT_EQ(0, EndGame());
}

// F5 pressed once a quick load has returned but before its game's first
// frame is on screen (as the game's control bar comes up) does nothing in
// that game; its ticker says why once the frame shows, after what the load
// said. The line stands through the loads that follow: one refused before
// it touched the game, one whose running game had to be put back, another
// quick load.
TEST_F(QuickClick, F5BeforeTheLoadedGamesFirstFrameIsSaidAndTheLineStands)
{
    ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    Press("f5");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(App()->QuickSaveExists());
    struct Foreign : xSaveGameArchive::PartWriter {
        bool WriteParts(const char* folder) override
        {
            xRoot* obj = xKernelServer::Instance()->New("xroot", "/foreign");
            const bool ok = xSaveGameArchive::WriteObjectPart(obj, folder, "game");
            obj->Release();
            return ok;
        }
    } writer;
    ASSERT_TRUE(xSaveGameArchive::Save("save:", "fremd.scholixflorantis", &writer));
    auto closeBoxes = [] {
        for (xRoot* c = xGuiServer::Instance()->GetRootWindowPointer()->GetHead(); c;) {
            xRoot* next = c->GetSucc();
            if (c->IsA("xguimessagebox")) c->Release();
            c = next;
        }
    };
    const char* refused = "Schnellspeichern (F5) geht erst, wenn das Spiel geladen ist.";

    ear->keysWithControlBar = {xtest::KeyCode("f5")};
    Press("f9");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(ear->keysWithControlBar.empty()) << "no control bar came";
    EXPECT_EQ(1, Told(refused));
    EXPECT_EQ(0, Told("Spielstand gespeichert.")) << "F5 reached the loaded game";
    EXPECT_LT(TickerIndex("Schnellspeicherstand geladen."), TickerIndex(refused));

    EXPECT_FALSE(App()->LevelLoad("nosuch"));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(1, Told(refused)) << "the game and its ticker stayed";
    EXPECT_FALSE(App()->GameLoad("fremd.scholixflorantis", false));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(1, Told(refused)) << "the game put back";
    closeBoxes();
    ASSERT_TRUE(Frames(1));
    Press("f9");
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(1));
    EXPECT_EQ(1, Told("Schnellspeicherstand geladen."));
    EXPECT_EQ(1, Told(refused)) << "the next quick load";
    EXPECT_EQ(0, EndGame());
}

// A saved game that opens but is refused while it loads: the running game
// comes back as it was, its own time factor included, and once the
// loading screen is gone the player sees the message box.
TEST_F(GameRun, ARefusedLoadShowsItsBoxOverTheGameItKeeps)
{
    ASSERT_EQ(-1, Start());
    StartLevel();
    struct Other : xSaveGameArchive::PartWriter {
        bool WriteParts(const char* folder) override
        {
            xRoot* obj = xKernelServer::Instance()->New("xroot", "/other");
            const bool ok = xSaveGameArchive::WriteObjectPart(obj, folder, "game");
            obj->Release();
            return ok;
        }
    } writer;
    ASSERT_TRUE(xSaveGameArchive::Save("save:", "fremd.scholixflorantis", &writer));
    Game::Instance()->SetTimeFactor(0.5f);
    GameScore::Instance()->SetMoney(4321);
    // The engine's reason goes to the log: no box of its own.
    static int engineBoxes;
    engineBoxes = 0;
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char*, bool) { engineBoxes++; });
    EXPECT_FALSE(App()->GameLoad("fremd.scholixflorantis", false));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    ASSERT_TRUE(Frames(2));
    EXPECT_FLOAT_EQ(0.5f, Game::Instance()->GetTimeFactor());
    EXPECT_EQ(4321, GameScore::Instance()->GetMoney());
    int shown = 0;
    for (xRoot* c = xGuiServer::Instance()->GetRootWindowPointer()->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA("xguimessagebox") || !static_cast<xGuiMessageBox*>(c)->IsShown()) continue;
        auto* box = static_cast<xGuiMessageBox*>(c);
        EXPECT_STREQ("Der Spielstand konnte nicht geladen werden.", box->GetMessageText());
        // Dressed as the game's own boxes: no engine title, a German caption.
        EXPECT_FALSE(box->HasTitleBar());
        EXPECT_STREQ("OK", box->GetOkText());
        shown++;
    }
    EXPECT_EQ(1, shown);
    xOsSetMessageBoxFunc(old);
    EXPECT_EQ(0, engineBoxes);
    EXPECT_EQ(0, End());
    EXPECT_NE(std::string::npos, xtest::ReadFile(LogFile()).find("Could not load object")) << "the reason is logged";
}

// A level that does not load: the menu stays, and the player reads the
// game's one German box; the engine's reason goes to the log.
TEST_F(GameRun, ALevelThatDoesNotLoadShowsTheGamesBox)
{
    ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
    xtest::TempDir levels;
    xtest::WriteFile(levels.File("kaputt"), std::string("\x89$\x01\x00 kaputt", 11));
    program.GetKernel()->GetFileServer()->SetAssign("levels", (levels.Path() + "/").c_str());
    static int engineBoxes;
    engineBoxes = 0;
    xOsMessageBoxFunc old = xOsSetMessageBoxFunc([](const char*, const char*, bool) { engineBoxes++; });
    EXPECT_FALSE(App()->LevelLoad("kaputt"));
    ASSERT_TRUE(Frames(3));
    xOsSetMessageBoxFunc(old);
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetState());
    int shown = 0;
    for (xRoot* c = xGuiServer::Instance()->GetRootWindowPointer()->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA("xguimessagebox") || !static_cast<xGuiMessageBox*>(c)->IsShown()) continue;
        EXPECT_STREQ("Das Level konnte nicht geladen werden.", static_cast<xGuiMessageBox*>(c)->GetMessageText());
        shown++;
    }
    EXPECT_EQ(1, shown);
    EXPECT_EQ(0, engineBoxes);
    // The loading screen's silence ends with it: back in the new-game
    // window, whose state sets no volumes, the menu still sounds.
    xAudioServer3* audio = xAudioServer3::Instance();
    EXPECT_FALSE(audio->IsMuted());
    const float effect = audio->GetCategoryVolume(0), music = audio->GetCategoryVolume(1);
    App()->SetState(ScholixServer::SinglePlayer);
    ASSERT_TRUE(FramesUntil(ScholixServer::SinglePlayer));
    EXPECT_FALSE(App()->LevelLoad("kaputt"));
    ASSERT_TRUE(Frames(3));
    EXPECT_EQ(ScholixServer::SinglePlayer, App()->GetState());
    EXPECT_FALSE(audio->IsMuted());
    EXPECT_FLOAT_EQ(effect, audio->GetCategoryVolume(0));
    EXPECT_FLOAT_EQ(music, audio->GetCategoryVolume(1));
    EXPECT_EQ(0, End());
    EXPECT_NE(std::string::npos, xtest::ReadFile(LogFile()).find("outside first 256 bytes")) << "the reason is logged";
}

class GamePages : public GameRun {
protected:
    // A left click at a screen position (0..1), one frame each for the
    // move, the press and the release.
    void Click(const vector2& pos)
    {
        for (int type : {xInputEvent::MouseMove, xInputEvent::ButtonDown, xInputEvent::ButtonUp}) {
            xtest::LinkMouseEvent(type, pos.x, pos.y);
            ASSERT_TRUE(Frames(1));
        }
    }
    void CopyLibrary() { std::filesystem::copy_file(X_KOVALMAIN_PATH, bin.File("libkovalmain.so")); }
    // Level 0 with the task of event "2 Die erste Gaertnerei" (page 11) on
    // its large bakery, as the event gives it.
    void StartLevelWithTask()
    {
        xKernelServer* ks = program.GetKernel();
    if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
        ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
        event = EventManager::Instance()->FindEvent(xString(kTask));
        ASSERT_TRUE(event);
        ASSERT_EQ(11, event->GetKovalPage());
        // Handed out as a game hands it out: once the welcome it waits for
        // is decided.
        Event* welcome = EventManager::Instance()->FindEvent(xString("1 Willkommen in der Savanne"));
        ASSERT_TRUE(welcome);
        ASSERT_EQ(Event::Waiting, welcome->GetState());
        welcome->SetState(Event::Fired);
        welcome->SetResult(Event::Positive);
        event->SetState(Event::Fired);
        building = static_cast<Infrastructure*>(ks->Lookup("/game/game/infrastructure"))
                       ->FindBuilding(xString("grossbaeckerei"));
        ASSERT_TRUE(building);
        building->AddTask(kTask);
    }
    static constexpr const char* kTask = "2 Die erste Gaertnerei";
    Event* event = nullptr;
    Building* building = nullptr;
};

// With the content library, a click on a building with a task shows the
// task's page in the page window over the paused game; the right answer
// closes it and solves the task, and pause and sound are as before.
TEST_F(GamePages, ATaskPageIsAnsweredInThePageWindow)
{
    CopyLibrary();
    ASSERT_EQ(-1, Start());
    xKovalServer* koval = xKovalServer::Instance();
    ASSERT_TRUE(koval->HasLibrary()) << xtest::ReadFile(LogFile());
    StartLevelWithTask();
    Game* game = Game::Instance();
    game->SetPaused(false);
    xAudioServer3* audio = xAudioServer3::Instance();
    const float effect = audio->GetCategoryVolume(0), music = audio->GetCategoryVolume(1);

    // The player clicks the building: the game looks straight down on it,
    // the mouse in the middle of the window. (The game's camera sets no
    // picking view yet, and the control menu's first version stands in the
    // middle of the screen: it is hidden for the click.)
    FeedbackManager* fb = FeedbackManager::Instance();
    Terrain* terrain = static_cast<Infrastructure*>(program.GetKernel()->Lookup("/game/game/infrastructure"))->GetTerrain();
    const vector3 p = terrain->TileToPosition(building->GetFirstCell());
    xtest::PickStraightDownAt(fb, p);
    auto* menu =
        static_cast<xScholixControlMenu*>(xGuiServer::Instance()->FindWindowByClass("xscholixcontrolmenu", nullptr));
    ASSERT_TRUE(menu && menu->GetKnowledgeButton(0));
    // The control bar's knowledge figure of the area the task teaches.
    const int knowledgeBefore = atoi(menu->GetKnowledgeButton(0)->GetText());
    menu->Hide();
    Click(vector2(0.5f, 0.5f));
    ASSERT_TRUE(Frames(1));
    ASSERT_TRUE(koval->IsPageOpen());
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FLOAT_EQ(effect * 0.5f, audio->GetCategoryVolume(0));
    EXPECT_FLOAT_EQ(0.0f, audio->GetCategoryVolume(1));
    xKovalPageWindow* w = koval->GetPageWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w, xGuiServer::Instance()->FindWindowByClass("xkovalpagewindow", nullptr));
    EXPECT_TRUE(w->IsShown());
    EXPECT_STREQ("Die erste G\xe4rtnerei", w->GetTitle());
    // The skin built the parts: the wrapped text, the question, one button
    // per answer and the close button.
    ASSERT_TRUE(w->GetTextLabel());
    EXPECT_EQ(0u, std::string(w->GetTextLabel()->GetText()).find("Eine G\xe4rtnerei zieht junge Pflanzen"));
    ASSERT_TRUE(w->GetQuestionLabel());
    EXPECT_STREQ("Warum helfen junge Pflanzen dem kahlen Boden?", w->GetQuestionLabel()->GetText());
    ASSERT_EQ(3, w->GetNumAnswers());
    int right = -1;
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(w->GetAnswerButton(i)) << i;
        if (0 == strcmp("Ihre Wurzeln halten den Boden fest.", w->GetAnswer(i))) right = i;
    }
    ASSERT_GE(right, 0);
    ASSERT_TRUE(w->GetCloseButton());
    EXPECT_STREQ("Schlie\xdf" "en", w->GetCloseButton()->GetText());
    // The page is modal: only it takes the mouse.
    EXPECT_TRUE(xGuiServer::Instance()->IsMouseOverGui());

    // A click beside the page reaches nothing behind it.
    Click(vector2(0.9f, 0.9f));
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(w, koval->GetPageWindow());
    // The player clicks the right answer's button: the page names the
    // reward, and the task is decided when the player goes on.
    const xGuiRect r = w->GetAnswerButton(right)->GetScreenSpaceRect();
    Click(vector2((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f));
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_TRUE(building->HasTask(kTask));
    ASSERT_TRUE(w->GetFeedbackLabel());
    const std::string reward = w->GetFeedbackLabel()->GetText();
    EXPECT_EQ(0u, reward.find("Richtig! Deine Belohnung: "));
    ASSERT_TRUE(w->GetPortrait());
    ASSERT_TRUE(w->GetContinueButton());
    const xGuiRect c = w->GetContinueButton()->GetScreenSpaceRect();
    Click(vector2((c.left + c.right) / 2.0f, (c.top + c.bottom) / 2.0f));
    EXPECT_FALSE(koval->IsPageOpen());
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(xGuiServer::Instance()->FindWindowByClass("xkovalpagewindow", nullptr));
    EXPECT_FALSE(building->HasTask(kTask));
    EXPECT_EQ(Event::Positive, event->GetResult());
    EXPECT_FALSE(game->IsPaused());
    // The reward names the area whose figure rose, and no figure of its
    // own that the control bar would contradict.
    menu->Show();
    ASSERT_TRUE(Frames(1));
    const int rise = atoi(menu->GetKnowledgeButton(0)->GetText()) - knowledgeBefore;
    EXPECT_GT(rise, 0);
    EXPECT_NE(std::string::npos, reward.find("Renaturierung")) << reward;
    std::smatch points;
    if (std::regex_search(reward, points, std::regex("(\\d+) Wissenspunkte"))) {
        EXPECT_EQ(std::stoi(points[1]), rise) << reward;
    }
    EXPECT_FLOAT_EQ(effect, audio->GetCategoryVolume(0));
    EXPECT_FLOAT_EQ(music, audio->GetCategoryVolume(1));
    EXPECT_EQ(0, End());
}

// A pupil who double-clicks a building with a task gets its page and can
// read it: the second click of the double click, on the page's first
// answer that now lies where the building was, answers nothing. A click
// of the pupil's own afterwards answers as usual.
TEST_F(GamePages, ADoubleClickOnATaskBuildingLeavesItsPageUnanswered)
{
    CopyLibrary();
    ASSERT_EQ(-1, Start());
    xKovalServer* koval = xKovalServer::Instance();
    ASSERT_TRUE(koval->HasLibrary()) << xtest::ReadFile(LogFile());
    StartLevelWithTask();
    Game::Instance()->SetPaused(false);
    if (xGuiWidget* menu = xGuiServer::Instance()->FindWindowByClass("xscholixcontrolmenu", nullptr)) menu->Hide();
    // A steady clock: the two clicks are some hundredths of a second apart,
    // as a double click is.
    program.GetKernel()->GetTimeServer()->LockDeltaT(0.01);

    // Where the page's first answer stands: the page is opened once and
    // closed unanswered.
    FeedbackManager* fb = FeedbackManager::Instance();
    fb->LeftClick(building);
    ASSERT_TRUE(Frames(1));
    xKovalPageWindow* w = koval->GetPageWindow();
    ASSERT_TRUE(w && w->GetAnswerButton(0) && w->GetCloseButton());
    const xGuiRect a = w->GetAnswerButton(0)->GetScreenSpaceRect();
    const vector2 answer((a.left + a.right) / 2.0f, (a.top + a.bottom) / 2.0f);
    const xGuiRect c = w->GetCloseButton()->GetScreenSpaceRect();
    Click(vector2((c.left + c.right) / 2.0f, (c.top + c.bottom) / 2.0f));
    ASSERT_TRUE(Frames(60));
    ASSERT_FALSE(koval->IsPageOpen());
    ASSERT_TRUE(building->HasTask(kTask));

    // The building lies under that place: the view looks straight down from
    // beside it (a 60 degree square view, 100 units up).
    Terrain* terrain = static_cast<Infrastructure*>(program.GetKernel()->Lookup("/game/game/infrastructure"))->GetTerrain();
    const vector3 p = terrain->TileToPosition(building->GetFirstCell());
    const float reach = 100.0f * std::tan(1.0471976f / 2.0f);
    xtest::PickStraightDownAt(fb, vector3(p.x - (2.0f * answer.x - 1.0f) * reach, p.y,
                                          p.z + (1.0f - 2.0f * answer.y) * reach));
    Click(answer);
    ASSERT_TRUE(koval->IsPageOpen());
    w = koval->GetPageWindow();
    ASSERT_TRUE(w && w->GetAnswerButton(0));
    ASSERT_TRUE(w->GetAnswerButton(0)->Inside(answer));
    Click(answer);
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(w, koval->GetPageWindow());
    EXPECT_FALSE(w->GetFeedbackLabel());
    EXPECT_TRUE(building->HasTask(kTask));

    // The pupil's own click, a moment later, answers.
    ASSERT_TRUE(Frames(50));
    Click(answer);
    EXPECT_TRUE(w->GetFeedbackLabel());
    EXPECT_EQ(0, End());
}

// Without the library the game runs on: a task goes to the event window,
// a communication unlocks its page in the bridge, and saving and loading
// work without a content part.
TEST_F(GamePages, WithoutTheLibraryTasksSavesAndCommunicationsRunOn)
{
    ASSERT_EQ(-1, Start());
    xKovalServer* koval = xKovalServer::Instance();
    EXPECT_FALSE(koval->HasLibrary());
    EXPECT_NE(std::string::npos, xtest::ReadFile(LogFile()).find("no content library"));
    StartLevelWithTask();
    FeedbackManager::Instance()->LeftClick(building);
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(koval->IsPageOpen());
    EXPECT_TRUE(xGuiServer::Instance()->FindWindowByClass("xeventwindow", nullptr));
    EXPECT_EQ(0, koval->SetVariable("nArchive101", 1));
    ASSERT_TRUE(App()->GameSave("ohne.scholixflorantis"));
    ASSERT_TRUE(App()->GameLoad("ohne.scholixflorantis"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    int value = 0;
    EXPECT_TRUE(koval->GetVariable("nArchive101", value));
    EXPECT_EQ(0, End());
}

} // namespace

namespace {
xtest::RunResult RunDriver(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {X_HOME_DIR "/bin/linux/scholixdriver"};
    argv.insert(argv.end(), args.begin(), args.end());
    xtest::RunOptions options;
    options.tempHome = true;
    // The lock then goes below the temporary home.
    options.env = {"XDG_RUNTIME_DIR"};
    return xtest::Run(argv, options);
}
} // namespace

// The driver runs the game as the program does, under a script.
TEST(ScholixDriverTest, RunsTheGameUnderAScript)
{
    xtest::RunResult r = RunDriver({"-failsave", X_TEST_DATA_DIR "/app/tomainmenu.tcl"});
    EXPECT_EQ(0, r.status) << r.out << r.err;
    r = RunDriver({X_TEST_DATA_DIR "/app/fails.tcl"});
    EXPECT_EQ(1, r.status) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.err.find("the script fails")) << r.err;
    r = RunDriver({});
    EXPECT_EQ(2, r.status);
}

// Levels, quick-save and quick-load through the script commands between
// frames; a refused state word leaves the program running.
// A driver script of tests/data/app with its levels folder filled in, run
// with the lowest graphics set.
xtest::RunResult RunLevelScript(const std::string& name)
{
    xtest::TempDir dir;
    std::string script = xtest::ReadFile(X_TEST_DATA_DIR "/app/" + name);
    script.replace(script.find("@LEVELS@"), 8, X_TEST_DATA_DIR "/app/levels/");
    xtest::WriteFile(dir.File(name), script);
    return RunDriver({"-failsave", dir.File(name)});
}

TEST(ScholixDriverTest, SavesAndLoadsUnderAScript)
{
    xtest::RunResult r = RunLevelScript("savegame.tcl");
    EXPECT_EQ(0, r.status) << r.out << r.err;
}

// F5 and F9 pressed through the driver reach the game's key mappings as a
// player's keys do: the quick save is written and loaded back.
TEST(ScholixDriverTest, QuickKeysThroughTheGameWindow)
{
    xtest::RunResult r = RunLevelScript("quickkeys.tcl");
    EXPECT_EQ(0, r.status) << r.out << r.err;
}
