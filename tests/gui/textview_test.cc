//------------------------------------------------------------------------------
//  The text view: lines and colours, visible lines, scrolling and the
//  slider's numbers, screen rectangles, commands.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "gui/xguipackage.h"
#include "gui/xguitextview.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"

// Tests the text view on a kernel with the GUI package, each on a fresh view at /gui/window/view,
// whose parents are plain folders. Fill replaces the view's lines with the numbers 0 to n - 1. The
// tests then check defaults, per-line colours, how far scrolling may go and the slider's values it
// reports, unchecked selection, how screen rectangles add up, and the script commands.
class TextViewTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // The GUI package is added first, so that the kernel can create the view by its class name
        // on the next line.
        ks->AddPackage(x_addguipackage);
        view = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui/window/view"));
    }
    void Fill(int n)
    {
        // BeginAppend empties the view, so a second Fill replaces the lines rather than adding to
        // them.
        view->BeginAppend();
        for (int i = 0; i < n; i++) view->AppendLine(std::to_string(i).c_str());
        view->EndAppend();
    }
    xGuiTextView* view = nullptr;
};

TEST_F(TextViewTest, ConstructionValues)
{
    EXPECT_STREQ("GuiSmall", view->GetFont());
    EXPECT_FLOAT_EQ(0.005f, view->GetBorder());
    EXPECT_TRUE(view->GetTextColor().IsEqual(vector4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_EQ(0, view->GetNumLines());
    // Without a line height no line is visible.
    EXPECT_EQ(0, view->GetNumVisibleLines());
    EXPECT_TRUE(view->IsA("xguiwidget"));
}

TEST_F(TextViewTest, LinesKeepTheirColours)
{
    view->AppendLine("schwarz");
    view->SetTextColor(vector4(0.0f, 0.0f, 1.0f, 1.0f));
    view->AppendColoredLine("rot", vector4(1.0f, 0.0f, 0.0f, 1.0f));
    view->AppendLine("blau");
    ASSERT_EQ(3, view->GetNumLines());
    EXPECT_TRUE(view->GetLineColor(0).IsEqual(vector4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_TRUE(view->GetLineColor(1).IsEqual(vector4(1.0f, 0.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_TRUE(view->GetLineColor(2).IsEqual(vector4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f));
    EXPECT_STREQ("rot", view->GetLine(1));
    view->BeginAppend();
    EXPECT_EQ(0, view->GetNumLines());
    // A null line is fatal rather than ignored.
    X_EXPECT_FATAL(view->AppendLine(nullptr), "t");
}

TEST_F(TextViewTest, ScrollingKeepsTheLastPageFull)
{
    view->SetRect(xGuiRect(0.0f, 0.0f, 0.5f, 0.5f));
    view->SetLineHeight(0.1f);
    // 0.5 / 0.1 in single precision.
    int visible = view->GetNumVisibleLines();
    // 0.1f is not exact, so 0.5 / 0.1 may come out just under 5 and truncate to 4; 0.125 is exact
    // and gives 4.
    ASSERT_TRUE(visible == 4 || visible == 5) << visible;
    view->SetLineHeight(0.125f);
    ASSERT_EQ(4, view->GetNumVisibleLines());
    Fill(10);
    view->ScrollDown(3);
    EXPECT_EQ(3, view->GetFirstVisibleLine());
    // Scrolling stops at the last full page: 10 lines less 4 visible leaves 6 as the highest first
    // line, so the next scroll stays at 6.
    view->ScrollDown(3);
    EXPECT_EQ(6, view->GetFirstVisibleLine());
    view->ScrollDown(3);
    EXPECT_EQ(6, view->GetFirstVisibleLine());
    EXPECT_EQ(10.0f, view->GetSliderValues().overallSize);
    EXPECT_EQ(6.0f, view->GetSliderValues().curValue);
    EXPECT_EQ(4.0f, view->GetSliderValues().visibleSize);
    view->ScrollUp(7);
    EXPECT_EQ(0, view->GetFirstVisibleLine());
    // With 3 lines and room for 4 there is no page to scroll to, so the first line stays 0.
    Fill(3);
    view->ScrollDown(1);
    EXPECT_EQ(0, view->GetFirstVisibleLine());
    X_EXPECT_FATAL(view->ScrollDown(0), "n > 0");
}

TEST_F(TextViewTest, SelectionIsTakenUnchecked)
{
    Fill(2);
    // Indices are not checked against the line count; -1 or 2 just give no selected text.
    view->SetSelectionIndex(1);
    EXPECT_STREQ("1", view->GetSelectedText());
    view->SetSelectionIndex(-1);
    EXPECT_EQ(nullptr, view->GetSelectedText());
    view->SetSelectionIndex(2);
    EXPECT_EQ(nullptr, view->GetSelectedText());
}

TEST_F(TextViewTest, ScreenRectangleAddsTheWidgetAncestors)
{
    // The view's parents are plain folders, which end the walk.
    ASSERT_FALSE(ks->Lookup("/gui/window")->IsA("xguiwidget"));
    xGuiWidget* outer = static_cast<xGuiWidget*>(ks->New("xguiwidget", "/gui2"));
    xGuiWidget* inner = static_cast<xGuiWidget*>(ks->New("xguiwidget", "/gui2/inner"));
    xGuiTextView* v = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui2/inner/view"));
    outer->SetRect(xGuiRect(0.1f, 0.2f, 0.9f, 0.8f));
    inner->SetRect(xGuiRect(0.05f, 0.1f, 0.5f, 0.5f));
    v->SetRect(xGuiRect(0.0f, 0.0f, 0.2f, 0.1f));
    // Each widget's rectangle is offset by its parent's left and top: left 0.1 + 0.05 + 0 = 0.15,
    // top 0.2 + 0.1 = 0.3, right 0.15 + 0.2 = 0.35, bottom 0.3 + 0.1 = 0.4.
    xGuiRect r = v->GetScreenSpaceRect();
    EXPECT_FLOAT_EQ(0.15f, r.left);
    EXPECT_FLOAT_EQ(0.3f, r.top);
    EXPECT_FLOAT_EQ(0.35f, r.right);
    EXPECT_FLOAT_EQ(0.4f, r.bottom);
    xGuiRect plain = view->GetScreenSpaceRect();
    EXPECT_FLOAT_EQ(1.0f, plain.right);
}

TEST_F(TextViewTest, Commands)
{
    // The command takes left, right, top, bottom, as the checks below show; getrect returns them
    // in that order too.
    xtest::Call(view, "setrect").F(0.1f).F(0.5f).F(0.2f).F(0.6f).Run();
    EXPECT_FLOAT_EQ(0.1f, view->GetRect().left);
    EXPECT_FLOAT_EQ(0.2f, view->GetRect().top);
    EXPECT_FLOAT_EQ(0.5f, view->GetRect().right);
    EXPECT_FLOAT_EQ(0.6f, view->GetRect().bottom);
    xtest::Call get(view, "getrect");
    get.Run();
    EXPECT_FLOAT_EQ(0.1f, get.Out()->GetF());
    EXPECT_FLOAT_EQ(0.5f, get.Out()->GetF());

    xtest::Call(view, "appendline").S("eins").Run();
    xtest::Call(view, "setborder").S("0.01").Run();
    EXPECT_FLOAT_EQ(0.01f, view->GetBorder());
    xtest::Call border(view, "getborder");
    border.Run();
    // The border comes back as text with six decimals.
    EXPECT_STREQ("0.010000", border.Out()->GetS());
    for (const char* bad : {"", "breit", "-0.1", "0.1x", "nan"}) {
        xtest::Call c(view, "setborder");
        c.S(bad);
        // Dispatch fails for empty, non-numeric, negative, trailing-garbage and NaN values, and
        // the border keeps 0.01.
        EXPECT_FALSE(view->Dispatch(c.cmd)) << bad;
    }
    EXPECT_FLOAT_EQ(0.01f, view->GetBorder());
    xtest::Call(view, "setselectionenabled").B(true).Run();
    xtest::Call enabled(view, "getselectionenabled");
    enabled.Run();
    EXPECT_EQ(1, enabled.Out()->GetI());
    EXPECT_EQ(1, view->GetNumLines());
}
