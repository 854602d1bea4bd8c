#ifndef X_TEST_INGAMEFIXTURE_H
#define X_TEST_INGAMEFIXTURE_H
//------------------------------------------------------------------------------
//  The game program run in this process (offscreen display, OpenAL's null
//  output, a temporary home) in a game of the test level, for the windows
//  over a running game. Widgets are found by name and driven by mouse and
//  key events injected through the input server.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "input/xinputserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "scholix/flow/game.h"
#include "shell/scholixserver.h"
#include "scholixgui/xscholixoptionswindow.h"
#include "support/xtestgamefolders.h"
#include "support/xtestgameframes.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

class InGameTest : public ::testing::Test {
protected:
    // Declared first: "bin:" lives until the program has ended.
    xtest::GameFolders folders;

    void SetUp() override
    {
        xScholixOptionsWindow::ResetRunState();
        xGameProgram::SetKernelHook(xtest::GameFolders::Hook);
        std::vector<const char*> argv = this->args;
        argv.insert(argv.begin(), "scholixflorantis");
        ASSERT_EQ(-1, program.Start(CmdLineArgs((int)argv.size(), argv.data())));
        ks = program.GetKernel();
        ks->GetFileServer()->SetAssign("levels", this->levelsFolder);
        if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
        ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
        gui = xGuiServer::Instance();
        game = Game::Instance();
        game->SetPaused(false);
    }
    void TearDown() override
    {
        EXPECT_EQ(0, program.End());
        xGameProgram::SetKernelHook(nullptr);
    }

    ScholixServer* App() { return ScholixServer::Instance(); }
    bool FramesUntil(int state, int max = 200) { return xtest::RunFramesUntil(program, state, max); }
    bool Frames(int n) { return xtest::RunFrames(program, n); }
    // Runs frames until the window is gone (its fade-out takes 0.2 s of
    // the clock); false after two seconds.
    bool UntilGone(const xRef<xRoot>& window)
    {
        for (int i = 0; i < 200 && window.isvalid(); i++) {
            usleep(10000);
            if (!program.Frame()) return false;
        }
        return !window.isvalid();
    }

    // Runs frames until more time has passed than a double click takes, so
    // that the next click is no double click's second press on a window
    // that came up meanwhile; false when the loop ended first.
    bool PauseLikeAPlayer()
    {
        xTimeServer* ts = xKernelServer::Instance()->GetTimeServer();
        const double until = ts->GetTime() + xGuiServer::DoubleClickSpan;
        while (ts->GetTime() <= until) {
            usleep(10000);
            if (!program.Frame()) return false;
        }
        return true;
    }

    // The first object of that name below `root`, depth first.
    static xGuiWidget* Find(xRoot* root, const char* name)
    {
        for (xRoot* c = root ? root->GetHead() : nullptr; c; c = c->GetSucc()) {
            if (0 == strcmp(c->GetName(), name) && c->IsA("xguiwidget")) return static_cast<xGuiWidget*>(c);
            if (xGuiWidget* w = Find(c, name)) return w;
        }
        return nullptr;
    }
    // The front-most window of the class (exactly), or null.
    xGuiWindow* Window(const char* className)
    {
        xGuiWindow* found = nullptr;
        for (xRoot* c = gui->GetRootWindowPointer()->GetHead(); c; c = c->GetSucc()) {
            if (0 == strcmp(c->GetClass()->GetName(), className)) found = static_cast<xGuiWindow*>(c);
        }
        return found;
    }

    // Input events handed to the GUI at once, as a frame would.
    void Inject(int device, int type, int code, float x = 0.0f, float y = 0.0f)
    {
        xInputServer* input = xInputServer::Instance();
        xInputEvent* e = input->NewEvent();
        e->deviceId = device;
        e->type = type;
        e->code = code;
        e->relX = x;
        e->relY = y;
        input->LinkEvent(e);
    }
    void Deliver()
    {
        gui->Trigger();
        xInputServer::Instance()->FlushEvents();
    }
    // A left click on the middle of a widget.
    void Click(xGuiWidget* w)
    {
        ASSERT_TRUE(w);
        const xGuiRect r = w->GetScreenSpaceRect();
        const float x = 0.5f * (r.left + r.right), y = 0.5f * (r.top + r.bottom);
        Inject(xInputEvent::Mouse, xInputEvent::MouseMove, 0, x, y);
        Inject(xInputEvent::Mouse, xInputEvent::ButtonDown, 0, x, y);
        Inject(xInputEvent::Mouse, xInputEvent::ButtonUp, 0, x, y);
        Deliver();
    }
    void ClickNamed(xRoot* window, const char* name)
    {
        xGuiWidget* w = Find(window, name);
        ASSERT_TRUE(w) << name;
        Click(w);
    }
    void Key(int code)
    {
        Inject(xInputEvent::Keyboard, xInputEvent::KeyDown, code);
        Inject(xInputEvent::Keyboard, xInputEvent::KeyUp, code);
        Deliver();
    }
    void Escape() { Key(xGuiWindow::EscapeKey); }

    // The program's options ("-failsave": the 800 x 600 display).
    std::vector<const char*> args;
    // The folder of the level "testlevel_0" that the game starts with.
    const char* levelsFolder = X_TEST_DATA_DIR "/app/levels/";
    xtest::TempUserHome home;
    xtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.Path().c_str()};
    xGameProgram program;
    xKernelServer* ks = nullptr;
    xGuiServer* gui = nullptr;
    Game* game = nullptr;
};

#endif
