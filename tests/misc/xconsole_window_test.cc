//------------------------------------------------------------------------------
//  The console in a running frame loop: keys typed into the offscreen
//  window reach the open console through the window's events and the input
//  server, the typed line runs, and the key events carry the consumed bit
//  for the input mapping after it.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "support/xtestkernel.h"
#include "support/xtclrun.h"
#include "gfx2/xd3d9server.h"
#include "gfx2/xgfxpackage.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include "input/xinputpackage.h"
#include "input/xinputserver.h"
#include "misc/xmiscpackage.h"
#include "misc/xconserver.h"
#include "script/xscriptpackage.h"
#include "platform/display/xoswindow.h"
#include <SDL2/SDL_keycode.h>
#include <cstdlib>

class ConsoleWindowTest : public KernelTest {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        x_addscriptpackage(ks);
        x_addmiscpackage(ks);
        x_addresourcepackage(ks);
        x_addgfxpackage(ks);
        x_addinputpackage(ks);
        tcl = static_cast<xTclServer*>(ks->New("xtclserver", "/sys/servers/script"));
        ks->New("xresourceserver", "/sys/servers/resource");
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
        gfx = static_cast<xD3D9Server*>(ks->New("xd3d9server", "/sys/servers/gfx"));
        con = static_cast<xConServer*>(ks->New("xconserver", "/sys/servers/console"));
        xDisplayMode2 mode;
        mode.SetWindowTitle("Console");
        mode.SetType(xDisplayMode2::Windowed);
        mode.SetWidth(800);
        mode.SetHeight(600);
        gfx->SetDisplayMode(mode);
        ASSERT_TRUE(gfx->OpenDisplay());
    }
    void TearDown() override
    {
        con->Release();
        if (xGfxServer2::HasInstance()) xGfxServer2::Instance()->Release();
        if (xInputServer::HasInstance()) xInputServer::Instance()->Release();
        if (xResourceServer::HasInstance()) xResourceServer::Instance()->Release();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }

    // One frame as the game runs it; the flags of the frame's key and
    // character events before they are flushed.
    std::vector<int> Frame()
    {
        gfx->Trigger();
        input->Trigger(1.0);
        if (gfx->BeginScene()) {
            gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
            con->Render();
            gfx->DrawQueuedText();
            gfx->EndScene();
        }
        gfx->PresentScene();
        std::vector<int> flags;
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
            if (e->type <= xInputEvent::Char) flags.push_back(e->flags);
        }
        input->FlushEvents();
        return flags;
    }

    void Press(int sym, const char* text)
    {
        uint32_t id = gfx->GetWindowHandler().GetWindowId();
        xOsInjectKey(id, sym, true, false);
        if (text) xOsInjectText(id, text);
        xOsInjectKey(id, sym, false, false);
    }

    xtest::CaptureLog log;
    xTclServer* tcl = nullptr;
    xInputServer* input = nullptr;
    xD3D9Server* gfx = nullptr;
    xConServer* con = nullptr;
};

TEST_F(ConsoleWindowTest, TypedLineRunsAndItsKeysAreConsumed)
{
    ASSERT_TRUE(xtest::RunTcl(tcl, "/sys/servers/console.open"));
    ASSERT_TRUE(con->IsOpen());
    Frame();
    log.text.clear();

    Press(SDLK_p, "p");
    Press(SDLK_s, "s");
    Press(SDLK_e, "e");
    Press(SDLK_l, "l");
    // Four keys with a character each, every one taken by the console.
    EXPECT_EQ(std::vector<int>(12, xInputEvent::Consumed), Frame());
    EXPECT_STREQ("psel", con->GetEditLine());

    Press(SDLK_RETURN, nullptr);
    EXPECT_EQ(std::vector<int>(2, xInputEvent::Consumed), Frame());
    EXPECT_EQ("/> psel\n/\n", log.text);
    ASSERT_EQ(1, con->GetNumHistoryLines());
    EXPECT_STREQ("psel", con->GetHistoryLine(1));
    EXPECT_STREQ("", con->GetEditLine());

    // Closed, the console leaves the keys to the game.
    con->Close();
    Press(SDLK_p, "p");
    EXPECT_EQ(std::vector<int>(3, 0), Frame());
    EXPECT_STREQ("", con->GetEditLine());
}
