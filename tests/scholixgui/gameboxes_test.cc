//------------------------------------------------------------------------------
//  The five yes/no boxes over a running game: texts, look and place, the
//  state each one asks for, what happens to the pause, and Escape.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "gameutil/audioplayer.h"
#include "gui/xguimessagebox.h"

class GameBoxesTest : public InGameTest {
protected:
    xGuiMessageBox* Open(const char* cls) { return static_cast<xGuiMessageBox*>(gui->NewWindow(cls, true)); }
};

TEST_F(GameBoxesTest, TextsPlaceAndWhatOkAsksFor)
{
    struct Case {
        const char* cls;
        const char* message;
        const char* ok;
        const char* cancel;
        const char* brush;
        int okState;
        bool okStopsSounds;
        bool escapeCloses;
    };
    const Case cases[] = {
        {"xfinishgamemessagebox", "M\xf6" "chtest du weiterspielen?", "Beenden", "Spiel fortsetzen", "bg300x150",
         ScholixServer::Analysis, false, false},
        {"xquitgamemessagebox", "Willst du das laufende Spiel wirklich beenden?", "OK", "Abbrechen", "bg300x150",
         ScholixServer::Analysis, false, true},
        {"xendlevelmessagebox", nullptr, "Level verlassen", "Weiterspielen", "bg300x200", ScholixServer::Analysis,
         true, true},
        {"xnewgamemessagebox",
         "Willst du wirklich ein neues Spiel beginnen? Das laufende Spiel geht dabei verloren.", "OK", "Abbrechen",
         "bg300x150", ScholixServer::SinglePlayer, true, true},
        {"xloadgamemessagebox",
         "Willst du wirklich einen Spielstand laden? Das laufende Spiel geht dabei verloren.", "OK", "Abbrechen",
         "bg300x150", ScholixServer::GameState, false, true},
    };
    AudioPlayer* player = AudioPlayer::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // Escape first: it closes the box without an answer, or (the finish
        // box) does nothing.
        xGuiMessageBox* box = Open(c.cls);
        xRef<xRoot> ref(box);
        Escape();
        EXPECT_EQ(c.escapeCloses, box->IsClosing());
        EXPECT_EQ(ScholixServer::GameState, App()->GetRequestedState());
        if (!c.escapeCloses) ClickNamed(box, "CancelButton");
        ASSERT_TRUE(UntilGone(ref));
        EXPECT_FALSE(game->IsPaused());

        box = Open(c.cls);
        EXPECT_TRUE(box->IsModal());
        EXPECT_FALSE(box->HasTitleBar());
        EXPECT_EQ(xGuiMessageBox::OkCancel, box->GetButtons());
        if (c.message) {
            EXPECT_STREQ(c.message, box->GetMessageText());
        }
        EXPECT_STREQ(c.ok, box->GetOkText());
        EXPECT_STREQ(c.cancel, box->GetCancelText());
        EXPECT_STREQ(c.brush, box->GetDefaultBrush());
        const vector2 size = gui->ComputeScreenSpaceBrushSize(c.brush);
        EXPECT_FLOAT_EQ(0.33f, box->GetRect().left);
        EXPECT_FLOAT_EQ(0.392f, box->GetRect().top);
        EXPECT_NEAR(size.x, box->GetRect().Width(), 1e-5f);
        EXPECT_NEAR(size.y, box->GetRect().Height(), 1e-5f);
        ClickNamed(box, "OkButton");
        EXPECT_TRUE(box->IsClosing());
        EXPECT_EQ(c.okState, App()->GetRequestedState());
        EXPECT_EQ(c.okStopsSounds, player->IsStopRequested());
        // The request is taken back for the next case.
        App()->SetState(ScholixServer::GameState);
        ASSERT_TRUE(UntilGone(xRef<xRoot>(box)));
        game->SetPaused(false);
        // The next box's OK lies where this one's was: the next click waits
        // as a player's does, so that it is no double click's second press.
        ASSERT_TRUE(PauseLikeAPlayer());
    }
}

// The finish box comes over a game the application paused; both answers
// let it run again. The end-level box pauses the game itself and gives
// back only the pause it made.
TEST_F(GameBoxesTest, FinishAndEndLevelGiveThePauseBack)
{
    for (const char* button : {"OkButton", "CancelButton"}) {
        SCOPED_TRACE(button);
        game->SetPaused(true);
        xGuiMessageBox* box = Open("xfinishgamemessagebox");
        ClickNamed(box, button);
        EXPECT_FALSE(game->IsPaused());
        ASSERT_TRUE(UntilGone(xRef<xRoot>(box)));
        App()->SetState(ScholixServer::GameState);
    }

    struct Case {
        bool pausedBefore;
        bool byEscape;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.pausedBefore ? "paused" : "running") + (c.byEscape ? ", escape" : ", cancel"));
        game->SetPaused(c.pausedBefore);
        xGuiMessageBox* box = Open("xendlevelmessagebox");
        EXPECT_TRUE(game->IsPaused());
        if (c.byEscape) Escape();
        else ClickNamed(box, "CancelButton");
        ASSERT_TRUE(UntilGone(xRef<xRoot>(box)));
        EXPECT_EQ(c.pausedBefore, game->IsPaused());
        EXPECT_EQ(ScholixServer::GameState, App()->GetRequestedState());
    }
}
