//------------------------------------------------------------------------------
//  The console in the GUI pass: drawn after the GUI in a frame of the
//  render path, with keys typed into the offscreen window reaching it
//  through the window's events and the input server.
//------------------------------------------------------------------------------
#include "renderpath/rpfixture.h"
#include "support/xtclrun.h"
#include "misc/xconserver.h"
#include "misc/xmiscpackage.h"
#include "script/xscriptpackage.h"
#include "script/xtclserver.h"
#include "platform/display/xoswindow.h"
#include <SDL2/SDL_keycode.h>

namespace {

class ConsolePassTest : public RenderPathTest {
protected:
    void SetUp() override
    {
        RenderPathTest::SetUp();
        x_addscriptpackage(ks);
        x_addmiscpackage(ks);
        tcl = static_cast<xTclServer*>(ks->New("xtclserver", "/sys/servers/script"));
        con = static_cast<xConServer*>(ks->New("xconserver", "/sys/servers/console"));
    }
    void TearDown() override
    {
        con->Release();
        RenderPathTest::TearDown();
    }

    // One frame as the game runs it: window events, input, the render
    // path, the queued text, present. The flags of the frame's keyboard
    // events before they are flushed.
    std::vector<int> Frame(xRenderPath2& rp)
    {
        gfx->Trigger();
        input->Trigger(1.0);
        int n = rp.Begin();
        for (int i = 0; i < n; i++) {
            rp.GetPass(i).Begin(&rp);
            rp.GetPass(i).End();
        }
        rp.End();
        if (gfx->BeginScene()) {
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
        xOsInjectKey(WindowId(), sym, true, false);
        if (text) xOsInjectText(WindowId(), text);
        xOsInjectKey(WindowId(), sym, false, false);
    }

    xTclServer* tcl = nullptr;
    xConServer* con = nullptr;
};

} // namespace

// Control+down takes the offset below 0; only the console's drawing puts
// it back, so the offset tells whether a frame drew the console.
TEST_F(ConsolePassTest, OnlyTheGuiPassDrawsTheConsole)
{
    Open();
    con->Open();
    xInputEvent ctrl, down;
    ctrl.type = down.type = xInputEvent::KeyDown;
    ctrl.code = 8;
    down.code = 21;
    ASSERT_TRUE(con->HandleEvent(&ctrl));
    ASSERT_TRUE(con->HandleEvent(&down));
    EXPECT_EQ(-1, con->GetScrollOffset());
    {
        xRenderPath2 withoutGui;
        Load(withoutGui, "<Pass clearColor='0 0 0 1'/>", "nogui.xml");
        Frame(withoutGui);
        EXPECT_EQ(-1, con->GetScrollOffset());
        withoutGui.Close();
    }
    xRenderPath2 withGui;
    Load(withGui, "<Pass clearColor='0 0 0 1'/><Pass shader='shaders:pass_gui.fx' drawGui='true'/>");
    Frame(withGui);
    EXPECT_EQ(0, con->GetScrollOffset());
    withGui.Close();
}

TEST_F(ConsolePassTest, TypedLineRunsAndItsKeysAreConsumed)
{
    Open();
    xRenderPath2 rp;
    Load(rp, "<Pass clearColor='0 0 0 1'/><Pass shader='shaders:pass_gui.fx' drawGui='true'/>");
    ASSERT_TRUE(xtest::RunTcl(tcl, "/sys/servers/console.open"));
    ASSERT_TRUE(con->IsOpen());
    Frame(rp);
    log.text.clear();

    Press(SDLK_p, "p");
    Press(SDLK_s, "s");
    Press(SDLK_e, "e");
    Press(SDLK_l, "l");
    // Four keys with a character each, every one taken by the console.
    EXPECT_EQ(std::vector<int>(12, xInputEvent::Consumed), Frame(rp));
    EXPECT_STREQ("psel", con->GetEditLine());
    // The console's text lies in its top rows of 16 pixels; far below its
    // edit line the frame keeps the clear colour.
    const std::vector<int> black = {0, 0, 0};
    bool textSeen = false;
    for (int y = 0; y < 48 && !textSeen; y++) {
        for (int x = 0; x < 160 && !textSeen; x += 1) {
            textSeen = RgbAt(x, y) != black;
        }
    }
    EXPECT_TRUE(textSeen);
    for (int y : {300, 450, 590}) {
        for (int x : {5, 20, 400}) EXPECT_EQ(black, RgbAt(x, y)) << x << "," << y;
    }

    Press(SDLK_RETURN, nullptr);
    EXPECT_EQ(std::vector<int>(2, xInputEvent::Consumed), Frame(rp));
    EXPECT_EQ("/> psel\n/\n", log.text);
    ASSERT_EQ(1, con->GetNumHistoryLines());
    EXPECT_STREQ("psel", con->GetHistoryLine(1));
    EXPECT_STREQ("", con->GetEditLine());

    // Closed, the console leaves the keys to the game.
    con->Close();
    Press(SDLK_p, "p");
    EXPECT_EQ(std::vector<int>(3, 0), Frame(rp));
    EXPECT_STREQ("", con->GetEditLine());
    rp.Close();
}
