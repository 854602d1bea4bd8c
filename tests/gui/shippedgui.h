#ifndef X_TEST_SHIPPEDGUI_H
#define X_TEST_SHIPPEDGUI_H
//------------------------------------------------------------------------------
//  The GUI as the game opens it, on the offscreen device: "home:" and
//  "shaders:" assigned, the Tcl server running data/scripts/gui.tcl (both
//  skins, the fonts, the root windows), then the GUI server opened at
//  "/gui". Tests derive their fixtures from it and add what they need.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "gui/xguiserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "platform/display/xoswindow.h"
#include "script/xtclserver.h"
#include "support/xtestgui.h"

class ShippedGuiTest : public xtest::WithGui<GlTest> {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        xFileServer2* fs = ks->GetFileServer();
        ASSERT_TRUE(fs->SetAssign("home", X_HOME_DIR "/"));
        ASSERT_TRUE(fs->SetAssign("shaders", X_HOME_DIR "/data/shaders"));
        Open();
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup().Shipped()));
        tcl = ui.tcl;
    }
    // One frame as the game runs it at the time `now`: window events,
    // input, the GUI, drawn and presented.
    void DrawFrame(xTimeServer* time, double now)
    {
        time->SetTime(now);
        gfx->Trigger();
        input->Trigger(now);
        gui->SetTime(now);
        gui->Trigger();
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(xGfxServer2::AllBuffers, 0.25f, 0.35f, 0.3f, 1, 1, 0);
        gui->Render();
        gfx->EndScene();
        gfx->PresentScene();
        input->FlushEvents();
    }

    // A stopped clock at `now`, advanced by Frame alone.
    void StopClock()
    {
        time = ks->GetTimeServer();
        time->StopTime();
        time->SetTime(now);
    }
    // One frame 0.05 s after the last, drawn and presented.
    void Frame()
    {
        now += 0.05;
        DrawFrame(time, now);
    }
    // A left click at a screen position (of the 800 x 600 window): the move,
    // the press and the release in a frame each.
    void Click(float x, float y)
    {
        const int px = (int)(x * 800.0f), py = (int)(y * 600.0f);
        xOsInjectMouseMove(WindowId(), px, py);
        Frame();
        xOsInjectButton(WindowId(), 0, true, px, py);
        Frame();
        xOsInjectButton(WindowId(), 0, false, px, py);
        Frame();
    }
    void ClickOn(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    xTclServer* tcl = nullptr;
    xTimeServer* time = nullptr;
    double now = 10.0;
};

#endif
