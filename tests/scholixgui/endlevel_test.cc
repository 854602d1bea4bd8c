//------------------------------------------------------------------------------
//  The end-level box over a running game: it pauses the game while it
//  shows and resumes only a game that it paused; OK asks for the analysis
//  state and stops the sounds, Cancel plays on.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "support/xtestgui.h"
#include "gui/xguiserver.h"
#include "scholixgui/xendlevelmessagebox.h"
#include <cstring>

class EndLevelTest : public xtest::WithGui<GameTest> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui());
        OpenWithLevel("smalltown");
    }
    xEndLevelMessageBox* Open() { return static_cast<xEndLevelMessageBox*>(gui->NewWindow("xendlevelmessagebox", true)); }
};

TEST_F(EndLevelTest, PausesWhileShownAndResumesOnlyWhatItPaused)
{
    ASSERT_FALSE(game->IsPaused());
    xEndLevelMessageBox* box = Open();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(box->IsModal());
    EXPECT_EQ(xGuiMessageBox::OkCancel, box->GetButtons());
    EXPECT_FALSE(box->HasTitleBar());
    EXPECT_STREQ("bg300x200", box->GetDefaultBrush());
    EXPECT_STREQ("Level verlassen", box->GetOkText());
    EXPECT_STREQ("Weiterspielen", box->GetCancelText());
    EXPECT_FLOAT_EQ(0.33f, box->GetRect().left);
    EXPECT_FLOAT_EQ(0.392f, box->GetRect().top);
    box->PressCancel();
    EXPECT_EQ(ScholixServer::Invalid, app->GetRequestedState());
    box->Hide();
    EXPECT_FALSE(game->IsPaused());

    // A script showing it twice and hiding it twice resumes the game.
    box = Open();
    box->Show();
    EXPECT_TRUE(game->IsPaused());
    box->Hide();
    box->Hide();
    EXPECT_FALSE(game->IsPaused());

    // Opened over a paused game, it leaves the game paused.
    game->SetPaused(true);
    box = Open();
    box->Hide();
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(EndLevelTest, OkAsksForTheAnalysisAndStopsTheSounds)
{
    xEndLevelMessageBox* box = Open();
    xRef<xGuiWindow> ref(box);
    EXPECT_FALSE(audio->IsStopRequested());
    box->PressOk();
    EXPECT_EQ(ScholixServer::Analysis, app->GetRequestedState());
    EXPECT_TRUE(audio->IsStopRequested());
    EXPECT_TRUE(box->IsClosing());
    // Dismissed after its fade and released: the game runs again.
    Step(1.0);
    gui->Trigger();
    gui->Trigger();
    EXPECT_FALSE(ref.isvalid());
    EXPECT_FALSE(game->IsPaused());
}

// Without a skin (the headless game) the boxes still answer as a click
// would, and the windows that are built of skinned widgets refuse to show
// with the reason instead of failing halfway.
TEST_F(EndLevelTest, HeadlessBoxesAnswerAndSkinnedWindowsRefuseToShow)
{
    struct Case {
        const char* cls;
        int okState;
    };
    for (const Case& c : {Case{"xquitgamemessagebox", ScholixServer::Analysis},
                          Case{"xnewgamemessagebox", ScholixServer::SinglePlayer},
                          Case{"xfinishgamemessagebox", ScholixServer::Analysis}}) {
        SCOPED_TRACE(c.cls);
        app->SetState(ScholixServer::Invalid);
        auto* box = static_cast<xGuiMessageBox*>(gui->NewWindow(c.cls, true));
        EXPECT_FLOAT_EQ(0.33f, box->GetRect().left);
        EXPECT_FLOAT_EQ(0.392f, box->GetRect().top);
        box->PressOk();
        EXPECT_EQ(c.okState, app->GetRequestedState());
        box->Release();
    }
    for (const char* cls : {"xguiingamemenu", "xscholixoptionswindow"}) {
        xGuiWidget* w = gui->NewWindow(cls, false);
        xString why;
        EXPECT_FALSE(w->CanShow(why)) << cls;
        EXPECT_NE(nullptr, strstr(why.Get(), "skin")) << why.Get();
        w->Release();
    }
    // Nothing was paused by them.
    EXPECT_FALSE(game->IsPaused());
}
