//------------------------------------------------------------------------------
//  The main menu in the running game program: its column of buttons, what
//  each does, the quit box, the saved game of the command line and a
//  preference store that does not open.
//------------------------------------------------------------------------------
#include "scholixgui/menufixture.h"
#include "scholixgui/xscholixmainmenuwindow.h"
#include "scholixgui/xscholixnewgamewindow.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguievent.h"
#include "gui/xguimessagebox.h"
#include "gui/xguitextlabel.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamescore.h"
#include <cstdio>
#include <sys/stat.h>

class MainMenuTest : public MenuRun {
protected:
    xScholixMainMenuWindow* Menu() { return Current<xScholixMainMenuWindow>("xscholixmainmenuwindow"); }
    // Out of the menu and back, so that it is shown anew.
    void ReenterMenu()
    {
        Enter(ScholixServer::SinglePlayer);
        Enter(ScholixServer::MainMenu);
    }
};

// Five buttons on a first start, six once the outro was seen: one column
// at 0.1 from the left, the first 0.275 below the top, each 0.01 below the
// one before, all of the size of "btn_mainmenu_n".
TEST_F(MainMenuTest, AColumnOfFiveButtonsSixOnceTheOutroWasSeen)
{
    Enter(ScholixServer::MainMenu);
    struct Case {
        bool outroSeen;
        std::vector<std::pair<const char*, const char*>> buttons;
    };
    const Case cases[] = {
        {false,
         {{"NewGameButton", "Neues Spiel"},
          {"LoadGameButton", "Spiel laden"},
          {"OptionsButton", "Optionen"},
          {"HiscoreButton", "Bestenliste"},
          {"ExitButton", "Beenden"}}},
        {true,
         {{"NewGameButton", "Neues Spiel"},
          {"LoadGameButton", "Spiel laden"},
          {"OptionsButton", "Optionen"},
          {"HiscoreButton", "Bestenliste"},
          {"ExtroButton", "Abspann zeigen"},
          {"ExitButton", "Beenden"}}},
    };
    const vector2 size = gui->ComputeScreenSpaceBrushSize("btn_mainmenu_n");
    ASSERT_GT(size.x, 0.0f);
    for (const Case& c : cases) {
        WriteOutroSeen(c.outroSeen);
        ReenterMenu();
        xScholixMainMenuWindow* menu = Menu();
        ASSERT_TRUE(menu);
        EXPECT_STREQ("bgmain", menu->GetDefaultBrush());
        EXPECT_FALSE(menu->HasTitleBar());
        EXPECT_TRUE(RectIs(0.0f, 0.0f, 1.0f, 1.0f, menu->GetRect()));
        xGuiFormLayout* form = menu->GetFormLayout();
        ASSERT_TRUE(form);
        int buttons = 0;
        for (xRoot* o = form->GetHead(); o; o = o->GetSucc()) buttons += o->IsA("xguitextbutton") ? 1 : 0;
        EXPECT_EQ((int)c.buttons.size(), buttons) << c.outroSeen;
        EXPECT_EQ(c.outroSeen, nullptr != menu->GetExtroButton());
        // Placed in the client form: its left edge at 0.1 of the form's
        // width, its top 0.275 below the form's top.
        const float left = 0.1f * form->GetRect().Width();
        float top = 0.275f;
        for (auto& b : c.buttons) {
            xGuiTextButton* w = static_cast<xGuiTextButton*>(Widget(form, b.first));
            ASSERT_TRUE(w) << b.first;
            EXPECT_TRUE(w->IsShown());
            EXPECT_STREQ(b.second, w->GetText());
            EXPECT_STREQ("FontLarge", w->GetFont());
            EXPECT_STREQ("buttonlarge_n", w->GetDefaultBrush());
            EXPECT_STREQ("buttonlarge_p", w->GetPressedBrush());
            EXPECT_STREQ("buttonlarge_h", w->GetHighlightBrush());
            EXPECT_TRUE(RectIs(left, top, left + size.x, top + size.y, w->GetRect())) << b.first;
            top += size.y + 0.01f;
        }
    }
}

// Start game, hall of fame and the outro close the menu (its fade-out
// begins) and ask for their state in the same frame; the outro leaves the
// preference as it is.
TEST_F(MainMenuTest, ButtonsThatLeaveTheMenuAskForTheirState)
{
    WriteOutroSeen(true);
    struct Case {
        const char* button;
        int state;
    };
    for (const Case& c : {Case{"NewGameButton", ScholixServer::SinglePlayer},
                          Case{"HiscoreButton", ScholixServer::HighscoreList},
                          Case{"ExtroButton", ScholixServer::Extro}}) {
        Enter(ScholixServer::MainMenu);
        xScholixMainMenuWindow* menu = Menu();
        ASSERT_TRUE(menu);
        ASSERT_NO_FATAL_FAILURE(Click(Widget(menu, c.button)));
        // The click's frame: closing, and the state asked for.
        EXPECT_TRUE(menu->IsClosing()) << c.button;
        EXPECT_EQ(c.state, App()->GetRequestedState()) << c.button;
        ASSERT_TRUE(FramesUntil(c.state)) << c.button;
    }
    ASSERT_TRUE(Pref()->Open());
    EXPECT_TRUE(Pref()->ReadBool("kee"));
    Pref()->Close();
}

// Exit asks first: Cancel leaves the menu as it was, a DialogOk of any
// other box does nothing, OK ends the program.
TEST_F(MainMenuTest, TheQuitBoxQuitsOnlyOnItsOk)
{
    Enter(ScholixServer::MainMenu);
    xScholixMainMenuWindow* menu = Menu();
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetExitButton()));
    xGuiMessageBox* box = menu->GetQuitMsgBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsShown());
    EXPECT_TRUE(box->IsModal());
    EXPECT_FALSE(box->HasTitleBar());
    EXPECT_EQ(xGuiMessageBox::OkCancel, box->GetButtons());
    EXPECT_STREQ("bg300x150", box->GetDefaultBrush());
    EXPECT_STREQ("Scholix Florantis wirklich beenden?", box->GetMessageText());
    EXPECT_STREQ("OK", box->GetOkText());
    EXPECT_STREQ("Abbrechen", box->GetCancelText());

    ASSERT_NO_FATAL_FAILURE(Click(box->GetCancelButton()));
    ASSERT_TRUE(Frames(60));
    EXPECT_FALSE(menu->GetQuitMsgBox());
    EXPECT_EQ(menu, Menu());
    EXPECT_FALSE(menu->IsClosing());
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetRequestedState());

    xGuiMessageBox* other = static_cast<xGuiMessageBox*>(gui->NewWindow("xguimessagebox", false));
    other->SetButtons(xGuiMessageBox::Ok);
    other->Show();
    other->PressOk();
    ASSERT_TRUE(Frames(2));
    EXPECT_FALSE(menu->IsClosing());
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetRequestedState());

    ASSERT_NO_FATAL_FAILURE(Click(menu->GetExitButton()));
    ASSERT_TRUE(menu->GetQuitMsgBox());
    ASSERT_NO_FATAL_FAILURE(Click(menu->GetQuitMsgBox()->GetOkButton()));
    EXPECT_TRUE(menu->IsClosing());
    EXPECT_EQ(ScholixServer::Quit, App()->GetRequestedState());
    EXPECT_FALSE(Frames(1));
}

// Load and options open their window over the menu, modal; without the
// window's class in this program nothing opens and the menu stays.
TEST_F(MainMenuTest, LoadAndOptionsOpenTheirModalWindow)
{
    Enter(ScholixServer::MainMenu);
    xScholixMainMenuWindow* menu = Menu();
    ASSERT_TRUE(menu);
    for (auto& c : {std::make_pair("LoadGameButton", "xscholixloadgamedialog"),
                    std::make_pair("OptionsButton", "xscholixoptionswindow")}) {
        const bool known = nullptr != ks->FindClass(c.second);
        ASSERT_NO_FATAL_FAILURE(Click(Widget(menu, c.first)));
        std::vector<xGuiWidget*> opened = Windows(c.second);
        if (known) {
            ASSERT_EQ(1u, opened.size()) << c.second;
            EXPECT_TRUE(static_cast<xGuiWindow*>(opened[0])->IsModal()) << c.second;
            opened[0]->Release();
        } else {
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_FALSE(menu->IsClosing());
        EXPECT_EQ(ScholixServer::MainMenu, App()->GetRequestedState());
    }
}

// A saved game named with "-open" loads in the menu's first frame, once:
// the next visit of the menu loads nothing.
TEST_F(MainMenuTest, TheCommandLineSaveLoadsOnce)
{
    ASSERT_TRUE(App()->LevelLoad("testlevel_0"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    GameScore::Instance()->SetMoney(4242);
    ASSERT_TRUE(App()->GameSave("menu.scholixflorantis"));
    const xString path = ks->GetFileServer()->ManglePath("save:menu.scholixflorantis");
    GameScore::Instance()->SetMoney(1);
    App()->SetStartupFile(path.Get());

    App()->SetState(ScholixServer::MainMenu);
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    EXPECT_STREQ("", App()->GetStartupFile());
    EXPECT_EQ(4242, GameScore::Instance()->GetMoney());

    Enter(ScholixServer::MainMenu);
    ASSERT_TRUE(Frames(5));
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetState());
    EXPECT_FALSE(Game::Instance()->IsOpen());
}

// A config folder that can't be written: the store does not open, the
// outro counts as not seen, the menu shows its five buttons and the
// new-game window lets the last level blink.
TEST_F(MainMenuTest, APreferenceStoreThatDoesNotOpenReadsTheOutroAsNotSeen)
{
    for (int level = 1; level < 5; level++) App()->EnableLevel(level);
    WriteOutroSeen(true);
    xPrefServer* pref = Pref();
    const std::string company = pref->GetCompanyName().Get();
    const char* config = getenv("XDG_CONFIG_HOME");
    const std::string folder = std::string(config ? config : (home.Path() + "/.config")) + "/" + company;
    ASSERT_EQ(0, rename(folder.c_str(), (folder + ".away").c_str())) << folder;
    xtest::WriteFile(folder, "not a folder");
    ASSERT_FALSE(pref->Open());

    Enter(ScholixServer::MainMenu);
    xScholixMainMenuWindow* menu = Menu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->GetExtroButton());
    ASSERT_TRUE(menu->GetExitButton());
    ASSERT_TRUE(menu->GetHiscoreButton());
    EXPECT_NEAR(menu->GetHiscoreButton()->GetRect().bottom + 0.01f, menu->GetExitButton()->GetRect().top, 1e-5f);
    EXPECT_FALSE(xScholixMainMenuWindow::ReadOutroSeen());

    Enter(ScholixServer::SinglePlayer);
    xScholixNewGameWindow* newGame = Current<xScholixNewGameWindow>("xscholixnewgamewindow");
    ASSERT_TRUE(newGame);
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(newGame->GetMapButton(i)->IsEnabled()) << i;
        EXPECT_EQ(4 == i, newGame->GetMapButton(i)->GetBlinking()) << i;
    }

    remove(folder.c_str());
    ASSERT_EQ(0, rename((folder + ".away").c_str(), folder.c_str()));
    EXPECT_TRUE(xScholixMainMenuWindow::ReadOutroSeen());
}
