//------------------------------------------------------------------------------
//  The splash screen: black over the whole screen, one white line in the
//  large font; a new window with its own text every time it is shown.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "support/xtestgui.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "scholixgui/xscholixsplashscreen.h"

class SplashTest : public xtest::WithGui<GameTest> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        OpenGui(xtest::GuiSetup().Root("SplashScreen"));
    }
    // As the application server shows it: created hidden, text set, shown.
    xScholixSplashScreen* Show(const char* text)
    {
        xGuiWidget* w = gui->NewWindow("xscholixsplashscreen", false);
        SplashView* view = dynamic_cast<SplashView*>(w);
        EXPECT_TRUE(view);
        if (text) view->SetText(text);
        w->Show();
        return static_cast<xScholixSplashScreen*>(w);
    }
};

TEST_F(SplashTest, CoversTheScreenWithOneWhiteLine)
{
    xScholixSplashScreen* a = Show("Scholix Florantis wird gestartet ...");
    EXPECT_STREQ("black", a->GetDefaultBrush());
    EXPECT_FALSE(a->HasTitleBar());
    EXPECT_FALSE(a->HasCloseButton());
    EXPECT_FALSE(a->IsResizable());
    EXPECT_FLOAT_EQ(0.0f, a->GetRect().left);
    EXPECT_FLOAT_EQ(1.0f, a->GetRect().right);
    EXPECT_FLOAT_EQ(1.0f, a->GetRect().bottom);
    EXPECT_FLOAT_EQ(1.0f, a->GetMinSize().x);
    EXPECT_FLOAT_EQ(1.0f, a->GetMaxSize().y);
    xGuiTextLabel* label = a->GetLabel();
    ASSERT_TRUE(label);
    EXPECT_STREQ("text", label->GetName());
    EXPECT_STREQ("Scholix Florantis wird gestartet ...", label->GetText());
    EXPECT_STREQ("FontLarge", label->GetFont());
    EXPECT_FLOAT_EQ(1.0f, label->GetColor().x);
    EXPECT_FLOAT_EQ(1.0f, label->GetColor().w);
    EXPECT_TRUE(label->GetVCenter());
    EXPECT_TRUE(label->IsShown());

    // Shown again (loading): a new window with its own text; hiding lets
    // the label go.
    xScholixSplashScreen* b = Show("Spiel wird geladen ...");
    EXPECT_NE(a, b);
    EXPECT_STREQ("Spiel wird geladen ...", b->GetLabel()->GetText());
    EXPECT_STREQ("Scholix Florantis wird gestartet ...", a->GetText());
    a->Hide();
    EXPECT_FALSE(a->GetLabel());
    b->Hide();
}

TEST_F(SplashTest, WithoutTextAnEmptyLine)
{
    xScholixSplashScreen* s = Show(nullptr);
    ASSERT_TRUE(s->GetLabel());
    EXPECT_STREQ("", s->GetLabel()->GetText());
    s->Hide();
}
