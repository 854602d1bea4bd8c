//------------------------------------------------------------------------------
//  The canvas, the ticker, the slide show, the drag box, the diagram and
//  the slider group drawn on the offscreen device in the shipped skins:
//  chosen pixels, and screenshots that nothing compares.
//------------------------------------------------------------------------------
#include "gui/shippedgui.h"
#include "gui/xguicanvas.h"
#include "gui/xguidiagramcanvas.h"
#include "gui/xguidragbox.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguipackage.h"
#include "gui/xguiserver.h"
#include "gui/xguislider2.h"
#include "gui/xguislideshow.h"
#include "gui/xguitickerwidget.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "script/xscriptpackage.h"
#include "script/xtclserver.h"
#include <filesystem>
#include <string>

namespace {

class CanvasDrawTest : public ShippedGuiTest {
protected:
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        gui->SetRootWindow("RootWindow");
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
        time = ks->GetTimeServer();
        time->StopTime();
        time->SetTime(10.0);
        // A window over the screen for the widgets, shown at once (no fade).
        desk = Make<xGuiWindow>("xguiwindow", "/gui/RootWindow/desk", {0.0f, 0.0f, 1.0f, 1.0f});
        desk->SetFadeTimes(0.0, 0.0);
        desk->Show();
        gui->GetRootWindowPointer()->SetFocusWindow(desk);
    }
    void TearDown() override
    {
        ShippedGuiTest::TearDown();
    }
    template <class T> T* Make(const char* cls, const std::string& path, xGuiRect r)
    {
        T* w = static_cast<T*>(ks->New(cls, path.c_str()));
        w->SetRect(r);
        return w;
    }
    // One frame on a dark green back buffer, presented for screenshots.
    void Frame()
    {
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.2f, 0.1f, 1, 1, 0);
        gui->Render();
        gfx->EndScene();
        gfx->PresentScene();
    }
    static bool Red(const std::vector<int>& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
    // Whether a red pixel lies within a row of (x, y).
    bool RedNear(int x, int y)
    {
        for (int dy = -1; dy <= 1; dy++) {
            if (Red(RgbAt(x, y + dy))) return true;
        }
        return false;
    }
    xTimeServer* time = nullptr;
    xGuiWindow* desk = nullptr;
};

TEST_F(CanvasDrawTest, CurvesLieOverTheCanvasBrushInTheWindowsAlpha)
{
    auto* canvas = Make<xGuiCanvas>("xguicanvas", "/gui/RootWindow/desk/canvas", {0.25f, 0.25f, 0.75f, 0.75f});
    canvas->SetDefaultBrush("list_background");
    // Alpha 0 of its own: drawn in the window's opaque alpha all the same.
    canvas->BeginCurve(vector4(1, 0, 0, 0));
    canvas->AddLine(0.0f, 0.5f, 0.5f, 0.0f);
    canvas->AddLine(0.5f, 0.5f, 0.5f, 0.0f);
    canvas->EndCurve();
    // A text record at the top left, under the curves.
    canvas->AddText("HHHH", "GuiDefault", vector2(0.02f, 0.02f), vector4(1, 1, 0, 0));
    Frame();
    bool yellow = false;
    for (int y = 160; y < 185 && !yellow; y++) {
        for (int x = 210; x < 260 && !yellow; x++) {
            std::vector<int> p = RgbAt(x, y);
            yellow = p[0] > 200 && p[1] > 200 && p[2] < 80;
        }
    }
    EXPECT_TRUE(yellow);
    // The horizontal line through the middle, 200 .. 600 at row 300.
    EXPECT_TRUE(RedNear(300, 300));
    EXPECT_TRUE(RedNear(500, 300));
    // The brush is there beside it.
    EXPECT_FALSE(Red(RgbAt(300, 250)));
    EXPECT_NE(RgbAt(300, 250), RgbAt(100, 100));
}

TEST_F(CanvasDrawTest, TickerRunsFromTheRightEdge)
{
    auto* ticker = Make<xGuiTickerWidget>("xguitickerwidget", "/gui/RootWindow/desk/ticker", {0.1f, 0.5f, 0.8f, 0.56f});
    ticker->SetText("HHHH HHHH HHHH");
    ticker->SetColor(vector4(1, 1, 1, 1));
    ticker->SetScrollSpeed(0.25f);
    // The leftmost bright column in the ticker's rows, or -1.
    auto leftEdge = [&]() {
        for (int x = 0; x < 800; x++) {
            for (int y = 302; y < 334; y += 2) {
                std::vector<int> p = RgbAt(x, y);
                if (p[0] > 180 && p[1] > 180 && p[2] > 180) return x;
            }
        }
        return -1;
    };
    Frame();
    EXPECT_EQ(-1, leftEdge());
    ticker->Restart();
    time->SetTime(11.0);
    Frame();
    // 0.8 - 0.25 = 0.55 of 800 pixels.
    const int edge = leftEdge();
    EXPECT_GE(edge, 440 - 2);
    EXPECT_LE(edge, 440 + 2);
    // Nothing right of the widget.
    for (int y = 302; y < 334; y += 2) EXPECT_LT(RgbAt(650, y)[0], 180);
    const float wide = ticker->GetTextWidth();
    // A shorter text is measured again; the run goes on.
    ticker->SetText("HH");
    time->SetTime(11.5);
    Frame();
    EXPECT_LT(ticker->GetTextWidth(), wide);
    EXPECT_EQ(10.0, ticker->GetStartTime());
    EXPECT_FALSE(ticker->IsFinished());
    // Out at the left of the screen: finished.
    time->SetTime(14.0);
    Frame();
    EXPECT_TRUE(ticker->IsFinished());
    EXPECT_EQ(-1, leftEdge());
}

TEST_F(CanvasDrawTest, SlideShowFadesItsSlidesOnlyAndDragBoxDrawsOpaque)
{
    const std::string at = "/gui/RootWindow/desk";
    auto* other = Make<xGuiLabel>("xguilabel", at + "/other", {0.6f, 0.1f, 0.9f, 0.3f});
    other->SetDefaultBrush("titlebar");
    Frame();
    const std::vector<int> before = RgbAt(700, 150);
    auto* show = Make<xGuiSlideShow>("xguislideshow", at + "/show", {0.1f, 0.1f, 0.5f, 0.5f});
    show->AddPicture("titlebar");
    show->AddPicture("window");
    show->SetInterval(0.0);
    ks->PushCwd(desk);
    show->OnShow();
    ks->PopCwd();
    // Half way through the first fade-in.
    for (int i = 0; i < 50; i++) {
        time->SetTime(10.0 + 0.01 * (i + 1));
        desk->OnFrame();
    }
    EXPECT_FLOAT_EQ(0.5f, show->GetSlideAlpha(1));
    Frame();
    // The other label with the same brush keeps its full colour, while the
    // slide shows it half faded over the background.
    EXPECT_EQ(before, RgbAt(700, 150));
    EXPECT_NE(before, RgbAt(200, 150));
    EXPECT_NE(RgbAt(200, 150), RgbAt(20, 580));

    // A drag over the free part of the screen: opaque whatever the fade.
    auto* box = Make<xGuiDragBox>("xguidragbox", "/gui/dragbox", {0, 0, 0, 0});
    gui->SetDragBox(box);
    box->OnButtonDown(vector2(0.55f, 0.55f));
    box->OnMouseMoved(vector2(0.9f, 0.9f));
    ASSERT_TRUE(box->IsDragValid());
    Frame();
    EXPECT_NE(RgbAt(20, 580), RgbAt(600, 500));
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/slideshow_dragbox.bmp"));
}

TEST_F(CanvasDrawTest, DiagramAndSliderGroupsScreenshot)
{
    const std::string at = "/gui/RootWindow/desk";
    auto* d = Make<xGuiDiagramCanvas>("xguidiagramcanvas", at + "/diagram", {0.05f, 0.05f, 0.6f, 0.55f});
    d->fontName = "GuiSmall";
    d->textColor = vector4(1, 1, 1, 1);
    d->showAxisTexts = d->showXValues = d->showYValues = true;
    d->xAxisText = "Jahr";
    d->yAxisText = "Geld";
    d->xMin = 2000;
    d->xMax = 2010;
    d->yMin = 10;
    d->yMax = 50;
    d->OnShow();
    xGuiCanvas* c = d->GetCanvas();
    c->BeginCurve(vector4(1, 0.3f, 0.2f, 1));
    const float ys[6] = {0.8f, 0.6f, 0.65f, 0.4f, 0.3f, 0.1f};
    for (int i = 0; i < 5; i++) c->AddLine(0.01f + 0.198f * i, ys[i], 0.198f, ys[i + 1] - ys[i]);
    c->EndCurve();
    d->UpdateLayout(d->GetRect());
    EXPECT_STREQ("30", d->GetLabel(xGuiDiagramCanvas::YHalfLabel)->GetText());

    const char* formats[3][2] = {{"%d", "von 100"}, {"Tempo %.1f", "%d%%"}, {"%s", "%n"}};
    for (int i = 0; i < 3; i++) {
        const float y = 0.65f + 0.08f * i;
        auto* g = Make<xGuiHoriSliderGroup>("xguihorislidergroup", at + "/group" + std::to_string(i),
                                            {0.05f, y, 0.7f, y + 0.05f});
        g->maxValue = 100;
        g->knobSize = 10;
        g->leftText = formats[i][0];
        g->rightText = formats[i][1];
        g->floatDisplay = (1 == i);
        g->leftWidth = 0.25f;
        g->rightWidth = 0.15f;
        g->SetValue(12.5f * (i + 1));
        g->OnShow();
    }
    desk->OnFrame();
    Frame();
    // An axis and a tick: white pixels near the canvas's left edge.
    const xGuiRect r = c->GetScreenSpaceRect();
    bool axis = false;
    for (int dx = -1; dx <= 3; dx++) {
        std::vector<int> p = RgbAt((int)(800 * (r.left + 0.01f * r.Width())) + dx, (int)(600 * (r.top + r.bottom) / 2));
        axis = axis || (p[0] > 200 && p[1] > 200 && p[2] > 200);
    }
    EXPECT_TRUE(axis);
    EXPECT_STREQ("Tempo 25.0", static_cast<xGuiHoriSliderGroup*>(ks->Lookup((at + "/group1").c_str()))
                                   ->GetLeftLabel()
                                   ->GetText());
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/diagram_slidergroups.bmp"));
}

} // namespace
