//------------------------------------------------------------------------------
//  Opaque windows at the screen's edges: the band of columns they leave the
//  scene, and the shipped control bar's brush, which the game declares
//  opaque, letting nothing below it through.
//------------------------------------------------------------------------------
#include "gui/shippedgui.h"
#include "gui/xguiwindow.h"
#include "kernel/xkernelserver.h"

namespace {

class GuiCoverTest : public ShippedGuiTest {
protected:
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        gui->SetRootWindow("RootWindow");
        StopClock();
    }
    xGuiWindow* Bar(const xGuiRect& r, bool opaque, double fadeIn = 0.0)
    {
        auto* w = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", false));
        w->SetFadeTimes(fadeIn, 0.0);
        w->SetRect(r);
        w->SetOpaque(opaque);
        w->Show();
        return w;
    }
    // The band, or (-1, -1) when nothing is covered.
    std::pair<float, float> Band()
    {
        float left = 0.0f, right = 0.0f;
        if (!gui->GetUncoveredBand(left, right)) return {-1.0f, -1.0f};
        return {left, right};
    }
};

} // namespace

TEST_F(GuiCoverTest, OpaqueWindowsFillingTheHeightAtAnEdgeLeaveTheRestOfTheScreen)
{
    using Band_ = std::pair<float, float>;
    EXPECT_EQ(Band_(-1.0f, -1.0f), Band());
    xGuiWindow* right = Bar(xGuiRect(0.75f, 0.0f, 1.0f, 1.0f), true);
    Frame();
    EXPECT_EQ(Band_(0.0f, 0.75f), Band());
    xGuiWindow* left = Bar(xGuiRect(0.0f, 0.0f, 0.125f, 1.0f), true);
    Frame();
    EXPECT_EQ(Band_(0.125f, 0.75f), Band());
    left->Hide();
    EXPECT_EQ(Band_(0.0f, 0.75f), Band());

    // What does not cover: a window that does not say it is opaque, one
    // short of the screen's height, one in the middle, one still fading in.
    right->Hide();
    Bar(xGuiRect(0.75f, 0.0f, 1.0f, 1.0f), false);
    Bar(xGuiRect(0.75f, 0.0f, 1.0f, 0.9f), true);
    Bar(xGuiRect(0.25f, 0.0f, 0.5f, 1.0f), true);
    Frame();
    EXPECT_EQ(Band_(-1.0f, -1.0f), Band());
    xGuiWindow* fading = Bar(xGuiRect(0.8f, 0.0f, 1.0f, 1.0f), true, 0.5);
    EXPECT_EQ(Band_(-1.0f, -1.0f), Band());
    Frame();
    EXPECT_EQ(Band_(-1.0f, -1.0f), Band());
    for (int i = 0; i < 12; i++) Frame();
    EXPECT_EQ(Band_(0.0f, 0.8f), Band());
    // Closing fades it out again.
    fading->SetFadeTimes(0.5, 0.5);
    fading->Close();
    Frame();
    EXPECT_EQ(Band_(-1.0f, -1.0f), Band());

    // Without the root window nothing is drawn over the scene.
    right->Show();
    Frame();
    EXPECT_EQ(Band_(0.0f, 0.75f), Band());
    gui->GetRootWindowPointer()->Hide();
    EXPECT_EQ(Band_(-1.0f, -1.0f), Band());
}

// The control bar's brush over two different backgrounds: every pixel of
// the bar comes out the same, so the scene below it need not be drawn.
TEST_F(GuiCoverTest, TheShippedControlBarBrushLetsNothingThrough)
{
    xGuiWindow* bar = Bar(xGuiRect(0.0f, 0.0f, 1.0f, 1.0f), true);
    const vector2 size = gui->ComputeScreenSpaceBrushSize("bgcontrols");
    ASSERT_GT(size.x, 0.0f);
    bar->SetRect(xGuiRect(1.0f - size.x, 0.0f, 1.0f, 1.0f));
    bar->SetDefaultBrush("bgcontrols");
    auto frameOver = [&](float r, float g, float b) {
        time->SetTime(now += 0.05);
        gui->SetTime(now);
        gui->Trigger();
        EXPECT_TRUE(gfx->BeginScene());
        gfx->Clear(xGfxServer2::AllBuffers, r, g, b, 1, 1, 0);
        gui->Render();
        gfx->EndScene();
        std::vector<std::vector<int>> pixels;
        const int w = gfx->GetDisplayMode().GetWidth(), h = gfx->GetDisplayMode().GetHeight();
        const int x0 = (int)((1.0f - size.x) * (float)w) + 1;
        for (int y = 0; y < h; y += 7) {
            for (int x = x0; x < w; x += 5) pixels.push_back(RgbAt(x, y));
            pixels.push_back(RgbAt(w - 1, y));
        }
        pixels.push_back(RgbAt(w - 1, h - 1));
        gfx->PresentScene();
        return pixels;
    };
    const auto overRed = frameOver(1.0f, 0.0f, 0.0f);
    const auto overBlue = frameOver(0.0f, 0.0f, 1.0f);
    ASSERT_EQ(overRed.size(), overBlue.size());
    int worst = 0;
    for (size_t i = 0; i < overRed.size(); i++) {
        for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs(overRed[i][c] - overBlue[i][c]));
    }
    // One level of rounding at the bar's antialiased corner pixel at most.
    EXPECT_LE(worst, 1);
}
