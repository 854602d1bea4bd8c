#ifndef TEST_MENUFIXTURE_H
#define TEST_MENUFIXTURE_H
//------------------------------------------------------------------------------
//  The game program run in the test's process (offscreen display, OpenAL's
//  null output, a temporary home) with the clock locked at 0.01 s a frame,
//  for the menu windows: states entered by request, widgets found by name
//  below the state's window and clicked, typed and keyed through the input
//  server as a player's input arrives. "levels:" is the program tests'
//  levels folder, which holds level 0 only.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "gui/xguiserver.h"
#include "gui/xguiwidget.h"
#include "input/xinputclick.h"
#include "input/xinputserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "misc/xprefserver.h"
#include "shell/scholixserver.h"
#include "support/xtestgamefolders.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

// A rectangle's four edges, each within 1e-5.
inline ::testing::AssertionResult RectIs(float l, float t, float r, float b, const xGuiRect& rc)
{
    const float want[4] = {l, t, r, b};
    const float got[4] = {rc.left, rc.top, rc.right, rc.bottom};
    for (int i = 0; i < 4; i++) {
        if (got[i] - want[i] > 1e-5f || want[i] - got[i] > 1e-5f) {
            return ::testing::AssertionFailure() << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", "
                                                 << rc.bottom << ") is not (" << l << ", " << t << ", " << r
                                                 << ", " << b << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class MenuRun : public ::testing::Test {
protected:
    // Declared first: "bin:" lives until the program has ended.
    xtest::GameFolders folders;

    void SetUp() override
    {
        xGameProgram::SetKernelHook(xtest::GameFolders::Hook);
        ASSERT_EQ(-1, Start(this->args));
        ks = program.GetKernel();
        ks->GetTimeServer()->LockDeltaT(0.01);
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("levels", X_TEST_DATA_DIR "/app/levels/"));
        // The test level has no scene objects of its own.
        if (!ks->Lookup("/resource/light")) ks->New("xlightnode", "/resource/light");
        gui = xGuiServer::Instance();
    }
    void TearDown() override
    {
        if (started) program.End();
        xGameProgram::SetKernelHook(nullptr);
    }

    int Start(std::vector<const char*> a)
    {
        a.insert(a.begin(), "scholixflorantis");
        const int code = program.Start(CmdLineArgs((int)a.size(), a.data()));
        started = (-1 == code);
        return code;
    }
    ScholixServer* App() { return ScholixServer::Instance(); }
    bool Frames(int n)
    {
        for (int i = 0; i < n; i++) {
            if (!program.Frame()) {
                ended = true;
                return false;
            }
        }
        return true;
    }
    bool FramesUntil(int state, int max = 300)
    {
        for (int i = 0; i < max; i++) {
            if (App()->GetState() == state && App()->GetRequestedState() == state) return true;
            if (!Frames(1)) return false;
        }
        return App()->GetState() == state;
    }
    // Requests the state and runs into it; the window it opens then faded
    // in for a few frames.
    void Enter(int state)
    {
        App()->SetState(state);
        ASSERT_TRUE(FramesUntil(state)) << state;
        ASSERT_TRUE(Frames(3));
    }
    // The state's window, of the class it must be.
    template <class T> T* Current(const char* className)
    {
        xRoot* w = App()->GetCurrentWindow();
        if (!w || !w->IsA(className)) return nullptr;
        return static_cast<T*>(w);
    }
    // A widget below a window by its name, at any depth.
    static xGuiWidget* Widget(xRoot* parent, const char* name)
    {
        for (xRoot* c = parent ? parent->GetHead() : nullptr; c; c = c->GetSucc()) {
            if (0 == strcmp(name, c->GetName()) && c->IsA("xguiwidget")) return static_cast<xGuiWidget*>(c);
            if (xGuiWidget* w = Widget(c, name)) return w;
        }
        return nullptr;
    }
    // The shown windows of a class below the root window.
    std::vector<xGuiWidget*> Windows(const char* className)
    {
        std::vector<xGuiWidget*> found;
        if (!ks->FindClass(className)) return found;
        for (xGuiWidget* w = gui->FindWindowByClass(className, nullptr); w;
             w = gui->FindWindowByClass(className, w)) {
            if (w->IsShown()) found.push_back(w);
        }
        return found;
    }

    void Event(int device, int type, int code, float x, float y)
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
    // The mouse to a widget's centre, a frame; then press and release,
    // a frame each.
    void Click(xGuiWidget* w)
    {
        ASSERT_TRUE(w);
        const xGuiRect r = w->GetScreenSpaceRect();
        const float x = (r.left + r.right) * 0.5f;
        const float y = (r.top + r.bottom) * 0.5f;
        Event(xInputEvent::Mouse, xInputEvent::MouseMove, 0, x, y);
        ASSERT_TRUE(Frames(1));
        for (int type : {xInputEvent::ButtonDown, xInputEvent::ButtonUp}) {
            Event(xInputEvent::Mouse, type, 0, x, y);
            ASSERT_TRUE(Frames(1));
        }
    }
    // A key of the input server's names pressed and released in one frame.
    void Key(const char* name)
    {
        const int code = xtest::KeyCode(name);
        ASSERT_NE(-1, code) << "no key " << name;
        for (int type : {xInputEvent::KeyDown, xInputEvent::KeyUp}) Event(xInputEvent::Keyboard, type, code, 0, 0);
        ASSERT_TRUE(Frames(1));
    }
    void Type(const char* text)
    {
        for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
            Event(xInputEvent::Keyboard, xInputEvent::Char, *c, 0, 0);
        }
        ASSERT_TRUE(Frames(1));
    }
    xPrefServer* Pref() { return static_cast<xPrefServer*>(ks->Lookup("/sys/servers/pref")); }
    void WriteOutroSeen(bool seen)
    {
        ASSERT_TRUE(Pref()->Open());
        Pref()->WriteBool("kee", seen);
        Pref()->Close();
    }
    std::string LogFile() const
    {
        return home.Path() + "/.local/share/QuennickLabs/Xelvar2/Scholix Florantis Demoversion.log";
    }

    xtest::TempUserHome home;
    xtest::ScopedEnv runtime{"XDG_RUNTIME_DIR", home.Path().c_str()};
    std::vector<const char*> args;
    xGameProgram program;
    xKernelServer* ks = nullptr;
    xGuiServer* gui = nullptr;
    bool started = false;
    bool ended = false;
};

#endif
