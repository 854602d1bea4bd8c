//------------------------------------------------------------------------------
//  The in-game menu over a running game: its six buttons, the pause it
//  holds while open, and what each button opens.
//------------------------------------------------------------------------------
#include "ingamefixture.h"
#include "gui/xguiclientwindow.h"
#include "gui/xguimessagebox.h"
#include "scholix/economy/ticker.h"
#include "scholixgui/xguiingamemenu.h"
#include "scholixgui/xnewgamemessagebox.h"
#include "scholixgui/xquitgamemessagebox.h"

// Adds only a way to open the menu over the game that SetUp left running and unpaused.
class IngameMenuTest : public InGameTest {
protected:
    // The menu is opened by class name through the GUI server, so each test drives the same window
    // the game would open, and the pointer is used right away, in the frame it opened.
    xGuiIngameMenu* Open() { return static_cast<xGuiIngameMenu*>(gui->NewWindow("xguiingamemenu", true)); }
};

// Besides the button column this checks a full-screen modal window whose title bar stays empty and
// which has neither a close nor a size button.
TEST_F(IngameMenuTest, SixLargeButtonsCentredDownTheScreen)
{
    xGuiIngameMenu* menu = Open();
    EXPECT_TRUE(menu->IsModal());
    EXPECT_STREQ("blackbg", menu->GetDefaultBrush());
    EXPECT_FLOAT_EQ(1.0f, menu->GetRect().Width());
    EXPECT_FLOAT_EQ(1.0f, menu->GetRect().Height());
    ASSERT_TRUE(menu->GetTitleBar());
    EXPECT_STREQ("", menu->GetTitleBar()->GetText());
    EXPECT_FALSE(menu->GetCloseButton());
    EXPECT_FALSE(menu->GetSizeButton());

    // Expected button size is the screen-space size of the "buttonlarge_n" brush, so the test
    // follows the brush rather than fixed numbers.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("buttonlarge_n");
    struct Row {
        const char* name;
        const char* text;
        float gap;
    };
    // Each gap is the space above a button, measured from the bottom of the one before it: the
    // resume button's top sits at 0.15, the next four 0.01 below their predecessor, and the quit
    // button 0.02 below the options button.
    const Row rows[] = {
        {"resumeButton", "Spiel fortsetzen", 0.15f}, {"newgameButton", "Neues Spiel", 0.01f},
        {"loadgameButton", "Spiel laden", 0.01f},    {"savegameButton", "Spiel speichern", 0.01f},
        {"optionsButton", "Optionen", 0.01f},        {"quitButton", "Beenden", 0.02f},
    };
    // Only the form's width is used: button rects are relative to the form, so a centred button's
    // middle lies at half that width, e.g. 0.5 for a width of 1.0.
    const xGuiRect form = menu->GetFormLayout()->GetRect();
    // Starting at zero makes the first row's expected top exactly its gap, 0.15.
    float above = 0.0f;
    for (const Row& row : rows) {
        auto* b = static_cast<xGuiTextButton*>(Find(menu, row.name));
        ASSERT_TRUE(b) << row.name;
        EXPECT_STREQ(row.text, b->GetText()) << row.name;
        EXPECT_STREQ("FontLarge", b->GetFont());
        EXPECT_NEAR(size.x, b->GetRect().Width(), 1e-5f) << row.name;
        EXPECT_NEAR(size.y, b->GetRect().Height(), 1e-5f) << row.name;
        EXPECT_NEAR(0.5f * form.Width(), 0.5f * (b->GetRect().left + b->GetRect().right), 1e-5f) << row.name;
        EXPECT_NEAR(above + row.gap, b->GetRect().top, 1e-5f) << row.name;
        // Each row is checked against the actual bottom of the one above, so a wrong height in one
        // button does not shift the expectations of all buttons below it.
        above = b->GetRect().bottom;
    }
}

// What the pause does from the menu's opening to its end, however it
// started and ended.
TEST_F(IngameMenuTest, HoldsThePauseWhileOpenAndGivesBackWhatItFound)
{
    enum Close { ByButton, ByEscape };
    struct Case {
        const char* what;
        bool pausedBefore;
        bool resumedMeanwhile;
        Close close;
        bool pausedAfter;
    };
    // Every case expects the pause state after closing to equal the one before opening; in the
    // last, the game is unpaused while the menu is open and must be paused again within one frame.
    const Case cases[] = {
        {"running, continue", false, false, ByButton, false},
        {"running, escape", false, false, ByEscape, false},
        {"already paused, continue", true, false, ByButton, true},
        {"already paused, escape", true, false, ByEscape, true},
        {"resumed meanwhile", false, true, ByButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before opening, because the menu records the pause state it finds into GetWasPaused.
        game->SetPaused(c.pausedBefore);
        xGuiIngameMenu* menu = Open();
        // The reference notices the window's destruction, which the raw pointer cannot.
        xRef<xRoot> ref(menu);
        EXPECT_TRUE(game->IsPaused());
        EXPECT_EQ(c.pausedBefore, menu->GetWasPaused());
        if (c.resumedMeanwhile) {
            game->SetPaused(false);
            ASSERT_TRUE(Frames(1));
            EXPECT_TRUE(game->IsPaused());
        }
        if (ByButton == c.close) ClickNamed(menu, "resumeButton");
        else Escape();
        EXPECT_TRUE(menu->IsClosing());
        // Checked twice, right after the click or key and again once the window is gone, so that
        // neither the start nor the end of the fade-out changes the pause.
        EXPECT_EQ(c.pausedAfter, game->IsPaused());
        ASSERT_TRUE(UntilGone(ref));
        EXPECT_EQ(c.pausedAfter, game->IsPaused());
        // The next menu's button lies where this one's was: the next click
        // waits as a player's does, so that it is no double click's second
        // press.
        ASSERT_TRUE(PauseLikeAPlayer());
    }

    // The fading menu no longer holds the pause, nor takes keys: a second
    // Escape while it fades is the control bar's, which lets a game paused
    // meanwhile run again.
    game->SetPaused(false);
    // With the menu fading after one Escape, a second Escape goes to the control bar; the
    // reference staying valid shows the menu still exists while that happens.
    xGuiIngameMenu* menu = Open();
    xRef<xRoot> ref(menu);
    Escape();
    ASSERT_FALSE(game->IsPaused());
    game->SetPaused(true);
    Escape();
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(ref.isvalid());
    ASSERT_TRUE(Frames(1));
    // A frame later the game still runs: unlike an open menu, a fading one does not pause it
    // again.
    EXPECT_FALSE(game->IsPaused());
    ASSERT_TRUE(UntilGone(ref));
    EXPECT_FALSE(game->IsPaused());
}

TEST_F(IngameMenuTest, NewGameAndExitAskFirstAndCloseTheMenuOnlyOnOk)
{
    struct Case {
        const char* button;
        const char* boxClass;
        int state;
    };
    // New game requests the single-player state, quit requests the analysis state.
    const Case cases[] = {
        {"newgameButton", "xnewgamemessagebox", ScholixServer::SinglePlayer},
        {"quitButton", "xquitgamemessagebox", ScholixServer::Analysis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        xGuiIngameMenu* menu = Open();
        xRef<xRoot> menuRef(menu);
        // Cancel, then Escape: the box goes, the menu and the pause stay.
        for (bool byEscape : {false, true}) {
            ClickNamed(menu, c.button);
            // The previous round's box has gone by now (waited for below), so this finds only the
            // newly opened one.
            auto* box = static_cast<xGuiMessageBox*>(Window(c.boxClass));
            ASSERT_TRUE(box);
            ASSERT_TRUE(box->IsShown());
            EXPECT_TRUE(box->IsModal());
            if (byEscape) Escape();
            else ClickNamed(box, "CancelButton");
            EXPECT_TRUE(box->IsClosing());
            EXPECT_FALSE(menu->IsClosing());
            // Cancel or Escape leave the requested state at the game, so no change of state
            // starts.
            EXPECT_EQ(ScholixServer::GameState, App()->GetRequestedState());
            ASSERT_TRUE(UntilGone(xRef<xRoot>(box)));
            EXPECT_TRUE(game->IsPaused());
        }
        ClickNamed(menu, c.button);
        auto* box = static_cast<xGuiMessageBox*>(Window(c.boxClass));
        ASSERT_TRUE(box);
        ClickNamed(box, "OkButton");
        // OK requests the case's state during the same delivery and starts the menu's fade-out.
        EXPECT_EQ(c.state, App()->GetRequestedState());
        EXPECT_TRUE(menu->IsClosing());
        ASSERT_TRUE(FramesUntil(c.state));
        ASSERT_TRUE(UntilGone(menuRef));
        // Back into a game for the next case.
        ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
        ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
        game = Game::Instance();
        game->SetPaused(false);
    }
}

TEST_F(IngameMenuTest, LoadAndOptionsOpenOverTheMenu)
{
    xGuiIngameMenu* menu = Open();
    ClickNamed(menu, "loadgameButton");
    auto* box = static_cast<xGuiMessageBox*>(Window("xloadgamemessagebox"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsShown());
    EXPECT_TRUE(box->IsModal());
    EXPECT_STREQ("Willst du wirklich einen Spielstand laden? Das laufende Spiel geht dabei verloren.",
                 box->GetMessageText());
    Escape();
    EXPECT_TRUE(box->IsClosing());
    EXPECT_FALSE(menu->IsClosing());
    ASSERT_TRUE(UntilGone(xRef<xRoot>(box)));

    // Its OK opens the load dialog at its place over the menu.
    ClickNamed(menu, "loadgameButton");
    box = static_cast<xGuiMessageBox*>(Window("xloadgamemessagebox"));
    ASSERT_TRUE(box);
    ClickNamed(box, "OkButton");
    xGuiWindow* load = Window("xscholixloadgamedialog");
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->IsShown());
    EXPECT_TRUE(load->IsModal());
    EXPECT_FLOAT_EQ(0.285f, load->GetRect().left);
    EXPECT_FLOAT_EQ(0.25f, load->GetRect().top);
    // Opening the load dialog requests no state change and leaves the menu open underneath.
    EXPECT_EQ(ScholixServer::GameState, App()->GetRequestedState());
    EXPECT_FALSE(menu->IsClosing());
    Escape();
    ASSERT_TRUE(UntilGone(xRef<xRoot>(load)));

    ClickNamed(menu, "optionsButton");
    xGuiWindow* options = Window("xscholixoptionswindow");
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->IsShown());
    EXPECT_TRUE(options->IsModal());
    // The options window is expected in front of the menu and the pause to stay held.
    EXPECT_EQ(options, gui->GetRootWindowPointer()->GetTopMostWindow());
    EXPECT_FALSE(menu->IsClosing());
    EXPECT_TRUE(game->IsPaused());
}

// The player's way through the menu: save the game under a typed name,
// then leave the game for its analysis.
TEST_F(IngameMenuTest, SaveUnderATypedNameThenExitToTheAnalysis)
{
    xGuiIngameMenu* menu = Open();
    ClickNamed(menu, "savegameButton");
    xGuiWindow* save = Window("xscholixsavegamedialog");
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->IsModal());
    EXPECT_FLOAT_EQ(0.285f, save->GetRect().left);
    EXPECT_FLOAT_EQ(0.25f, save->GetRect().top);
    // The menu's buttons give way to the dialog (none shows round its
    // edges) and come back when it has gone.
    const char* const buttons[] = {"resumeButton", "newgameButton", "loadgameButton",
                                   "savegameButton", "optionsButton", "quitButton"};
    // One frame lets the menu react to the dialog before its buttons are checked as hidden.
    ASSERT_TRUE(Frames(1));
    for (const char* b : buttons) EXPECT_FALSE(Find(menu, b)->IsShown()) << b;
    // Clicking the text entry first makes the character events that follow go to it; all nine are
    // queued and delivered together.
    ClickNamed(save, "TextEntry");
    for (const char* c = "pausenhof"; *c; c++) Inject(xInputEvent::Keyboard, xInputEvent::Char, *c);
    Deliver();
    Key(6);
    // After key code 6 the test expects a file named after the typed text with the
    // ".scholixflorantis" ending under the "save:" assign, and the dialog to be closing.
    EXPECT_TRUE(ks->GetFileServer()->FileExists("save:pausenhof.scholixflorantis"));
    EXPECT_TRUE(save->IsClosing());
    ASSERT_TRUE(UntilGone(xRef<xRoot>(save)));
    // The confirmation may still wait in the ticker's queue or already show as a line, so both are
    // searched and any match counts.
    bool told = false;
    Ticker* ticker = Ticker::Instance();
    for (int i = 0; i < ticker->GetNumWaitingMessages(); i++) {
        told |= 0 == strcmp("Spielstand gespeichert.", ticker->GetWaitingMessage(i).text.Get());
    }
    for (int i = 0; i < ticker->GetNumLines(); i++) {
        told |= 0 == strcmp("Spielstand gespeichert.", ticker->GetLine(i).text.Get());
    }
    EXPECT_TRUE(told);
    EXPECT_FALSE(menu->IsClosing());
    EXPECT_TRUE(game->IsPaused());
    // With the dialog gone, every menu button is shown again.
    for (const char* b : buttons) EXPECT_TRUE(Find(menu, b)->IsShown()) << b;

    ClickNamed(menu, "quitButton");
    xGuiWindow* box = Window("xquitgamemessagebox");
    ASSERT_TRUE(box);
    ClickNamed(box, "OkButton");
    // OK in the quit box leaves the game for the analysis state, whose name is checked as text as
    // well.
    ASSERT_TRUE(FramesUntil(ScholixServer::Analysis));
    EXPECT_STREQ("Analysis", ScholixServer::StateToString(App()->GetState()));
}
