//------------------------------------------------------------------------------
//  The game's input script against window system events: the offscreen
//  window's events reach the input server, whose mappings from
//  data/scripts/input.tcl give the named states frame by frame on a clock
//  the test sets.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "support/xtclrun.h"
#include "misc/xconserver.h"
#include "misc/xmiscpackage.h"
#include "script/xscriptpackage.h"
#include "script/xtclserver.h"
#include "platform/display/xoswindow.h"
#include <SDL2/SDL_keycode.h>
#include <cstring>

namespace {

const char* const States[] = {"MouseButton0Down", "MouseButton0Up", "MouseButton0Pressed", "MouseButton1Down",
                              "KeyboardRotateBuilding", "quicksave"};

class InputScriptTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        x_addscriptpackage(ks);
        x_addmiscpackage(ks);
        tcl = static_cast<xTclServer*>(ks->New("xtclserver", "/sys/servers/script"));
        con = static_cast<xConServer*>(ks->New("xconserver", "/sys/servers/console"));
        Open();
        std::string script = xtest::ReadFile(X_TEST_DATA_DIR "/../../data/scripts/input.tcl");
        ASSERT_FALSE(script.empty());
        std::string result;
        ASSERT_TRUE(xtest::RunTcl(tcl, script, &result)) << result;
    }
    void TearDown() override
    {
        con->Release();
        GlTest::TearDown();
    }
    // One frame at time t; the names of the states that are set, joined
    // by blanks.
    std::string Frame(double t)
    {
        gfx->Trigger();
        input->Trigger(t);
        std::string set;
        for (const char* s : States) {
            if (input->GetButton(s)) set += std::string(set.empty() ? "" : " ") + s;
        }
        input->FlushEvents();
        return set;
    }
    void Button(bool down) { xOsInjectButton(WindowId(), 0, down, 100, 100); }

    xTclServer* tcl = nullptr;
    xConServer* con = nullptr;
};

} // namespace

TEST_F(InputScriptTest, WindowEventsGiveTheNamedStatesFrameByFrame)
{
    EXPECT_EQ("", Frame(1.0));
    // Down and up in separate frames.
    Button(true);
    EXPECT_EQ("MouseButton0Down MouseButton0Pressed", Frame(2.0));
    EXPECT_EQ("MouseButton0Pressed", Frame(2.1));
    Button(false);
    EXPECT_EQ("MouseButton0Up", Frame(2.2));
    EXPECT_EQ("", Frame(2.3));
    // A whole click in one frame still counts as pressed.
    Button(true);
    Button(false);
    EXPECT_EQ("MouseButton0Down MouseButton0Up MouseButton0Pressed", Frame(3.0));
    EXPECT_EQ("", Frame(3.1));
    // Two clicks 0.3 s apart: each goes down once.
    for (double t : {4.0, 4.3}) {
        Button(true);
        EXPECT_EQ("MouseButton0Down MouseButton0Pressed", Frame(t));
        Button(false);
        EXPECT_EQ("MouseButton0Up", Frame(t + 0.1));
    }
    // "r" held for 1.5 s rotates once.
    xOsInjectKey(WindowId(), SDLK_r, true, false);
    EXPECT_EQ("KeyboardRotateBuilding", Frame(5.0));
    for (double t = 5.25; t <= 6.5; t += 0.25) EXPECT_EQ("", Frame(t)) << t;
    xOsInjectKey(WindowId(), SDLK_r, false, false);
    EXPECT_EQ("", Frame(6.6));
    xOsInjectKey(WindowId(), SDLK_F5, true, false);
    xOsInjectKey(WindowId(), SDLK_F5, false, false);
    EXPECT_EQ("quicksave", Frame(7.0));
    // A lost focus lets go of a held button.
    Button(true);
    EXPECT_EQ("MouseButton0Down MouseButton0Pressed", Frame(8.0));
    xOsInjectWindowEvent(WindowId(), xOsWindowEvent::FocusLost);
    EXPECT_EQ("MouseButton0Up", Frame(8.1));
}

// The console runs any script command: in a pupil's game no key opens it,
// and developers open it through its script command.
TEST_F(InputScriptTest, NoKeyOpensTheConsole)
{
    double t = 1.0;
    for (int sym : {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F10, SDLK_F11, SDLK_F12,
                    SDLK_BACKQUOTE, SDLK_CARET}) {
        xOsInjectKey(WindowId(), sym, true, false);
        Frame(t);
        xOsInjectKey(WindowId(), sym, false, false);
        Frame(t + 0.1);
        t += 0.2;
        EXPECT_FALSE(con->IsOpen()) << "SDL key " << sym;
    }
    std::string result;
    ASSERT_TRUE(xtest::RunTcl(tcl, "/sys/servers/console.toggle", &result)) << result;
    EXPECT_TRUE(con->IsOpen());
}

// Every key symbol the window translates lands on the key of that name.
TEST(InputKeyNames, WindowKeysMatchTheInputServersKeyNames)
{
    struct {
        int sym;
        const char* name;
    } keys[] = {
        {SDLK_BACKSPACE, "bs"}, {SDLK_TAB, "tab"}, {SDLK_RETURN, "return"}, {SDLK_KP_ENTER, "return"},
        {SDLK_LSHIFT, "shift"}, {SDLK_RSHIFT, "shift"}, {SDLK_LCTRL, "ctrl"}, {SDLK_RCTRL, "ctrl"},
        {SDLK_LALT, "menu"}, {SDLK_RALT, "menu"}, {SDLK_PAUSE, "pause"}, {SDLK_CAPSLOCK, "capital"},
        {SDLK_ESCAPE, "esc"}, {SDLK_SPACE, "space"}, {SDLK_PAGEUP, "prior"}, {SDLK_PAGEDOWN, "next"},
        {SDLK_END, "end"}, {SDLK_HOME, "home"}, {SDLK_LEFT, "left"}, {SDLK_UP, "up"}, {SDLK_RIGHT, "right"},
        {SDLK_DOWN, "down"}, {SDLK_SELECT, "select"}, {SDLK_EXECUTE, "exec"}, {SDLK_PRINTSCREEN, "snap"},
        {SDLK_INSERT, "insert"}, {SDLK_DELETE, "delete"}, {SDLK_HELP, "help"}, {SDLK_0, "0"},
        {SDLK_LGUI, "lwin"}, {SDLK_RGUI, "rwin"}, {SDLK_APPLICATION, "apps"}, {SDLK_KP_0, "num0"},
        {SDLK_KP_MULTIPLY, "mult"}, {SDLK_KP_PLUS, "plus"}, {SDLK_SEPARATOR, "sep"}, {SDLK_KP_MINUS, "minus"},
        {SDLK_KP_PERIOD, "decimal"}, {SDLK_KP_DECIMAL, "decimal"}, {SDLK_KP_DIVIDE, "divide"},
        {SDLK_NUMLOCKCLEAR, "numlock"}, {SDLK_SCROLLLOCK, "scroll"},
        {SDLK_PLUS, "plus"}, {SDLK_EQUALS, "plus"}, {SDLK_MINUS, "minus"},
    };
    for (const auto& k : keys) {
        const char* name = xInputServer::GetKeyName(xOsTranslateKey(k.sym));
        EXPECT_STREQ(k.name, name ? name : "(none)") << "SDL key " << k.sym;
    }
    char name[8];
    for (int i = 0; i < 26; i++) {
        snprintf(name, sizeof(name), "%c", 'a' + i);
        EXPECT_STREQ(name, xInputServer::GetKeyName(xOsTranslateKey(SDLK_a + i)));
    }
    for (int i = 1; i <= 9; i++) {
        snprintf(name, sizeof(name), "%d", i);
        EXPECT_STREQ(name, xInputServer::GetKeyName(xOsTranslateKey(SDLK_1 + i - 1)));
        snprintf(name, sizeof(name), "num%d", i);
        EXPECT_STREQ(name, xInputServer::GetKeyName(xOsTranslateKey(SDLK_KP_1 + i - 1)));
    }
    for (int i = 1; i <= 24; i++) {
        snprintf(name, sizeof(name), "f%d", i);
        int sym = i <= 12 ? SDLK_F1 + i - 1 : SDLK_F13 + i - 13;
        EXPECT_STREQ(name, xInputServer::GetKeyName(xOsTranslateKey(sym)));
    }
    EXPECT_EQ(0, xOsTranslateKey(SDLK_UNKNOWN));
}
