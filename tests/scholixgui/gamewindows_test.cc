//------------------------------------------------------------------------------
//  The event, narrator and archive windows with a skin: their parts found
//  by name and laid out, clicks on their buttons, and the event window's
//  guard against deciding a task twice (a message read again, a second
//  window, a building torn down). Headless, the same decisions go through
//  the operations the buttons call.
//
//  The test skin measures round figures: the reference display is 1000 x
//  1000 pixels and a brush of n + 0.5 pixels is n / 1000 wide. Windows
//  have the border (0.01, 0.02, 0.03, 0.04) and a title bar 0.03 high.
//------------------------------------------------------------------------------
#include "scholix/eventrunfixture.h"
#include "support/xtestgui.h"
#include "gui/guiear.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "gui/xguiwindow.h"
#include "scholix/flow/archivemanager.h"
#include "scholixgui/xarchivewindow.h"
#include "scholixgui/xeventwindow.h"
#include "scholixgui/xnarratorwindow.h"
#include <string>

class GameWindowsTest : public xtest::WithGui<EventRunTest> {
protected:
    void SetUp() override
    {
        EventRunTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup()
                                            .Display(1000, 1000)
                                            .Brushes({{"titlebar", 256, 30}, {"button_n", 80, 20}, {"size_n", 16, 16},
                                                      {"window", 64, 64}, {"bg300x150", 300, 150}, {"bg550x300", 550, 300},
                                                      {"narratorbg", 400, 100}, {"kopf", 80, 80}})
                                            .Border(vector4(0.01f, 0.02f, 0.03f, 0.04f))
                                            .Color(xGuiSkin::ButtonTextColor, vector4(0.4f, 0.5f, 0.6f, 1.0f))));
        archive = static_cast<ArchiveManager*>(ks->New("archivemanager", "/game/game/archive"));
        archive->Open();
        OpenPlayer();

        em->AddEvent(NewEvent("3 Garten", Event::Renaturierung, "", "", "playermoney=100", "playermoney=-50"));
        em->AddEvent(NewEvent("nachricht", Event::Direkt, "", "", "playermoney=100"));
        garden = Make("gaertnerei", "garden", "idle", 0, 0, 1, 1);
        // Handed out, as the hand-over leaves a task.
        garden->AddTask("3 Garten");
        em->FindEvent(xString("3 Garten"))->SetState(Event::Fired);
    }
    void TearDown() override
    {
        if (em->GetPlayer().IsOpen()) em->GetPlayer().Close();
        CloseGui();
        if (xRoot* o = ks->Lookup("/game/game/archive")) o->Release();
        EventRunTest::TearDown();
    }

    // Opens the event window as the feedback manager does.
    xEventWindow* Open(const char* name, Building* b)
    {
        auto* w = static_cast<xEventWindow*>(gui->NewWindow("xeventwindow", false));
        w->SetEvent(Find(name));
        w->SetBuilding(b);
        w->Show();
        return w;
    }
    // A part of a window by its path below the window.
    template <class T = xGuiWidget> T* Part(xGuiWidget* window, const char* path)
    {
        return static_cast<T*>(ks->Lookup((window->GetFullName() + "/" + path).Get()));
    }
    // Which of the event window's four buttons exist, in the order Right,
    // Wrong, Cancel, Close.
    std::string Buttons(xGuiWidget* w)
    {
        std::string s;
        for (const char* name : {"RightButton", "WrongButton", "CancelButton", "CloseButton"}) {
            if (Part(w, (std::string("Layout/") + name).c_str())) s += std::string(s.empty() ? "" : " ") + name;
        }
        return s;
    }
    void At(const vector2& p, int press)
    {
        gui->SetMousePos(p);
        root->OnMouseMoved(p);
        root->OnFrame();
        if (press > 0) root->OnButtonDown(p);
        if (press < 0) root->OnButtonUp(p);
    }
    void Click(xGuiWidget* w)
    {
        ASSERT_TRUE(w);
        const xGuiRect r = w->GetScreenSpaceRect();
        const vector2 c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        At(c, +1);
        At(c, -1);
    }
    void Click(xGuiWidget* window, const char* button) { Click(Part(window, (std::string("Layout/") + button).c_str())); }
    // What the event has decided and what the player has, in one line.
    std::string Decided(const char* name)
    {
        const Event& e = Find(name);
        return "state " + std::to_string(e.GetState()) + " result " + std::to_string(e.GetResult()) + " money " +
               std::to_string(score->GetMoney()) + " task " + (garden && garden->HasTask(name) ? "open" : "gone");
    }

    ArchiveManager* archive = nullptr;
    Building* garden = nullptr;
};

//------------------------------------------------------------------------------
//  the event window

// The window is 0.3 x 0.15 at (0.3, 0.3); its form spans 0.26 x 0.06 below
// the title; the buttons are 0.08 x 0.02.
TEST_F(GameWindowsTest, TheEventWindowShowsTheSolveButtonsOnlyForABuildingsTask)
{
    struct Case {
        const char* event;
        bool building;
        const char* buttons;
    } cases[] = {
        {"3 Garten", true, "RightButton WrongButton CancelButton"},
        {"3 Garten", false, "CloseButton"},  // a message read again
        {"nachricht", true, "CloseButton"},  // "Direkt"
        {"nachricht", false, "CloseButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.building ? " with building" : " alone"));
        xEventWindow* w = Open(c.event, c.building ? garden : nullptr);
        EXPECT_EQ(c.buttons, Buttons(w));
        EXPECT_EQ(std::string("Event: ") + c.event, w->GetTitle());
        EXPECT_STREQ(w->GetTitle(), w->GetTitleBar()->GetText());
        EXPECT_STREQ("", w->GetTitleBar()->GetDefaultBrush());
        EXPECT_STREQ("", w->GetTitleBar()->GetHighlightBrush());
        EXPECT_TRUE(w->IsModal());
        EXPECT_EQ(xGuiClientWindow::Movable | xGuiClientWindow::TitleBar, w->GetWindowFlags());
        EXPECT_STREQ("bg300x150", w->GetDefaultBrush());
        EXPECT_RECT(0.3f, 0.3f, 0.6f, 0.45f, w->GetRect());
        EXPECT_FLOAT_EQ(0.3f, w->GetMinSize().x);
        EXPECT_FLOAT_EQ(0.15f, w->GetMaxSize().y);
        EXPECT_RECT(0.01f, 0.05f, 0.27f, 0.11f, w->GetFormLayout()->GetRect());
        if (auto* right = Part<xGuiTextButton>(w, "Layout/RightButton")) {
            EXPECT_STREQ("Solve Right", right->GetText());
            EXPECT_RECT(0.005f, 0.035f, 0.085f, 0.055f, right->GetRect());
            auto* wrong = Part<xGuiTextButton>(w, "Layout/WrongButton");
            EXPECT_STREQ("Solve Wrong", wrong->GetText());
            EXPECT_RECT(0.005f, 0.01f, 0.085f, 0.03f, wrong->GetRect());
            auto* cancel = Part<xGuiTextButton>(w, "Layout/CancelButton");
            EXPECT_STREQ("Cancel", cancel->GetText());
            EXPECT_RECT(0.09f, 0.035f, 0.17f, 0.055f, cancel->GetRect());
        } else {
            auto* close = Part<xGuiTextButton>(w, "Layout/CloseButton");
            EXPECT_STREQ("Close", close->GetText());
            EXPECT_STREQ("button_p", close->GetPressedBrush());
            EXPECT_STREQ("button_h", close->GetHighlightBrush());
            EXPECT_FLOAT_EQ(0.4f, close->GetColor().x);
            EXPECT_EQ(xGuiTextLabel::AlignCenter, close->GetAlignment());
            EXPECT_RECT(0.005f, 0.035f, 0.085f, 0.055f, close->GetRect());
        }
        // Hidden, the buttons go; shown again, they come back.
        w->Hide();
        EXPECT_EQ("", Buttons(w));
        w->Show();
        EXPECT_EQ(c.buttons, Buttons(w));
        w->Release();
    }
}

TEST_F(GameWindowsTest, ClickingTheEventWindowsButtons)
{
    const std::string open = "state " + std::to_string(Event::Fired) + " result 0 money 0 task open";
    // "Cancel" leaves everything, so the task can open the window again.
    xEventWindow* w = Open("3 Garten", garden);
    Click(w, "CancelButton");
    EXPECT_TRUE(w->IsClosing());
    EXPECT_EQ(open, Decided("3 Garten"));

    // "Close" of a "Direkt" event changes nothing either.
    xEventWindow* direct = Open("nachricht", garden);
    Click(direct, "CloseButton");
    EXPECT_TRUE(direct->IsClosing());
    EXPECT_EQ(Event::Waiting, Find("nachricht").GetState());
    EXPECT_EQ(0, score->GetMoney());

    // A click beside the buttons decides nothing.
    w = Open("3 Garten", garden);
    Click(w->GetFormLayout());
    EXPECT_FALSE(w->IsClosing());
    EXPECT_EQ(open, Decided("3 Garten"));
    Click(w, "WrongButton");
    EXPECT_TRUE(w->IsClosing());
    EXPECT_EQ("state " + std::to_string(Event::Fired) + " result " + std::to_string(Event::Negative) +
                  " money -50 task gone",
              Decided("3 Garten"));
}

// Without a skin the windows build no buttons and are decided through the
// operations: the same guard holds.
TEST_F(GameWindowsTest, ATaskIsDecidedOnceOnlyWhileItsBuildingHoldsIt)
{
    const std::string positive =
        "state " + std::to_string(Event::Fired) + " result " + std::to_string(Event::Positive) + " money 100 task gone";
    for (bool skinned : {true, false}) {
        SCOPED_TRACE(skinned ? "skin" : "headless");
        gui->SetSkin(skinned ? skin : nullptr);
        em->FindEvent(xString("3 Garten"))->SetState(Event::Fired);
        em->FindEvent(xString("3 Garten"))->SetResult(Event::InvalidResult);
        score->SetMoney(0);
        if (!garden->HasTask("3 Garten")) garden->AddTask("3 Garten");

        // Two windows for one task: the first decides, the second only
        // closes.
        xEventWindow* first = Open("3 Garten", garden);
        xEventWindow* second = Open("3 Garten", garden);
        EXPECT_EQ(skinned ? "RightButton WrongButton CancelButton" : "", Buttons(second));
        if (skinned) Click(first, "RightButton");
        else first->SolveRight();
        EXPECT_EQ(positive, Decided("3 Garten"));
        if (skinned) Click(second, "WrongButton");
        else second->SolveWrong();
        EXPECT_TRUE(second->IsClosing());
        EXPECT_EQ(positive, Decided("3 Garten"));

        // Read again from the archive: shown, but nothing to decide.
        ASSERT_TRUE(archive->OpenEventWindow(xString("3 Garten")));
        auto* reread = static_cast<xEventWindow*>(root->GetTopMostWindow());
        ASSERT_TRUE(reread->IsA("xeventwindow"));
        EXPECT_FALSE(reread->IsTaskWindow());
        EXPECT_EQ(skinned ? "CloseButton" : "", Buttons(reread));
        reread->SolveRight();
        EXPECT_TRUE(reread->IsClosing());
        EXPECT_EQ(positive, Decided("3 Garten"));
    }
    EXPECT_TRUE(log.Has("the task '3 Garten' is no longer open, nothing decided")) << log.text;
    EXPECT_TRUE(log.Has("'3 Garten' is no task of a building here, nothing decided")) << log.text;
}

// A task left at its building although decided (as an earlier version
// left one) is decided by neither button again: no money, no other result.
TEST_F(GameWindowsTest, ATaskDecidedAlreadyIsNotDecidedAgain)
{
    Event& e = Find("3 Garten");
    e.SetState(Event::Fired);
    e.SetResult(Event::Positive);
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        xEventWindow* w = Open("3 Garten", garden);
        Click(w, right ? "RightButton" : "WrongButton");
        EXPECT_TRUE(w->IsClosing());
        EXPECT_EQ(Event::Positive, e.GetResult());
        EXPECT_EQ(0, score->GetMoney());
        EXPECT_EQ(0, em->GetPlayer().GetNumQueuedMessages());
    }
    EXPECT_TRUE(log.Has("'3 Garten' is decided already, nothing decided")) << log.text;
}

// A looping task's next round may wait, or be pending, while the nursery
// still holds the task of the round before. The window's answer decides
// the task as its page does and leaves the schedule as it is: the frames
// go on, and a pending round fires, asking again. A wrong answer with an
// attempt left decides nothing.
TEST_F(GameWindowsTest, AnAnswerLeavesALoopingTasksScheduleAsItIs)
{
    Event looping = NewEvent("5 Runde", Event::Renaturierung, "", "", "playermoney=100", "playermoney=-50");
    looping.SetMaxLoopCount(3);
    looping.SetRetries(2);
    em->AddEvent(looping);
    const struct {
        const char* what;
        Event::State state;
        bool right;
        Event::Result result;  // once answered
        int money;
        bool held;
        Event::State later;  // after the frames that follow
    } cases[] = {
        {"its last round, right", Event::Fired, true, Event::Positive, 100, false, Event::Fired},
        {"the next round waiting, right", Event::Waiting, true, Event::Positive, 100, false, Event::Waiting},
        {"the next round waiting, wrong", Event::Waiting, false, Event::InvalidResult, 0, true, Event::Waiting},
        {"the next round pending, right", Event::Pending, true, Event::Positive, 100, false, Event::Fired},
        {"the next round pending, wrong", Event::Pending, false, Event::InvalidResult, 0, true, Event::Waiting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clock(100.0);
        score->SetMoney(0);
        Event& e = Find("5 Runde");
        e.SetState(c.state);
        e.SetLoopCount((Event::Fired == c.state) ? 0 : 1);
        e.SetFireTime(105.0);
        e.SetResult(Event::InvalidResult);
        e.SetAttempts(0);
        if (!garden->HasTask("5 Runde")) garden->AddTask("5 Runde");
        // Through the saved game's text, which lists a pending round.
        xString reason;
        ASSERT_TRUE(em->StringToState(em->StateToString().c_str(), reason)) << reason.Get();

        Click(Open("5 Runde", garden), c.right ? "RightButton" : "WrongButton");
        EXPECT_EQ(c.state, e.GetState());
        EXPECT_EQ(c.result, e.GetResult());
        EXPECT_EQ(c.right ? 0 : 1, e.GetAttempts());
        EXPECT_EQ(c.money, score->GetMoney());
        EXPECT_EQ(c.held, garden->HasTask("5 Runde"));

        Clock(110.0);
        em->Trigger();
        em->Trigger();
        EXPECT_EQ(c.later, e.GetState());
        if (Event::Pending == c.state && c.right) {
            EXPECT_EQ(Event::InvalidResult, e.GetResult()) << "the next round asks again";
        }
    }
}

TEST_F(GameWindowsTest, ABuildingTornDownMeanwhileDecidesNothing)
{
    xEventWindow* w = Open("3 Garten", garden);
    garden->Release();
    garden = nullptr;
    EXPECT_EQ(nullptr, w->GetBuilding());
    Click(w, "RightButton");
    EXPECT_TRUE(w->IsClosing());
    EXPECT_EQ(Event::InvalidResult, Find("3 Garten").GetResult());
    EXPECT_EQ(0, score->GetMoney());
}

//------------------------------------------------------------------------------
//  the narrator window

// The window spans (0.15, 0.1, 0.65, 0.35) without title bar or size
// button: its form is 0.46 x 0.19; the portrait is 0.08 square, the panel
// 0.4 x 0.1. The text stays inside the panel, 0.007 from its right and
// bottom edges (and 0.004 from its left beside a portrait), though the
// form reaches further.
TEST_F(GameWindowsTest, TheNarratorShowsPortraitPanelAndTextAsGiven)
{
    struct Case {
        const char* portrait;
        const char* text;
        float portraitRect[4];
        float panelRect[4];
        float textRect[4];
    } cases[] = {
        {"kopf", "Hallo", {0, -0.05f, 0.08f, 0.03f}, {0.085f, 0, 0.485f, 0.1f}, {0.089f, 0.007f, 0.453f, 0.093f}},
        {"", "Hallo", {-1}, {0, 0, 0.4f, 0.1f}, {0, 0.007f, 0.393f, 0.093f}},
        {"kopf", "", {0, -0.05f, 0.08f, 0.03f}, {-1}, {-1}},
        {"", "", {-1}, {-1}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("portrait '") + c.portrait + "' text '" + c.text + "'");
        auto* w = static_cast<xNarratorWindow*>(gui->NewWindow("xnarratorwindow", false));
        w->SetPortrait(xString(c.portrait));
        w->SetText(xString(c.text));
        w->Show();
        EXPECT_FALSE(w->IsModal());
        EXPECT_EQ(0, w->GetWindowFlags());
        EXPECT_STREQ("", w->GetDefaultBrush());
        EXPECT_RECT(0.15f, 0.1f, 0.65f, 0.35f, w->GetRect());
        EXPECT_RECT(0.01f, 0.02f, 0.47f, 0.21f, w->GetFormLayout()->GetRect());
        auto* portrait = Part<xGuiWidget>(w, "Layout/Portrait");
        auto* panel = Part<xGuiWidget>(w, "Layout/bgbrushlabel");
        auto* text = Part<xGuiTextLabel>(w, "Layout/TextLabel");
        EXPECT_EQ(portrait, w->GetPortraitLabel());
        EXPECT_EQ(text, w->GetTextLabel());
        if (c.portraitRect[0] >= 0) {
            ASSERT_TRUE(portrait);
            EXPECT_STREQ("kopf", portrait->GetDefaultBrush());
            EXPECT_RECT(c.portraitRect[0], c.portraitRect[1], c.portraitRect[2], c.portraitRect[3], portrait->GetRect());
        } else {
            EXPECT_FALSE(portrait);
        }
        if (c.panelRect[0] >= 0) {
            ASSERT_TRUE(panel && text);
            EXPECT_STREQ("narratorbg", panel->GetDefaultBrush());
            EXPECT_RECT(c.panelRect[0], c.panelRect[1], c.panelRect[2], c.panelRect[3], panel->GetRect());
            EXPECT_STREQ("Hallo", text->GetText());
            EXPECT_EQ(xGuiTextLabel::AlignLeft, text->GetAlignment());
            EXPECT_TRUE(text->GetWordBreak());
            EXPECT_FALSE(text->GetVCenter());
            EXPECT_FALSE(text->GetClipping());
            EXPECT_FLOAT_EQ(1.0f, text->GetColor().y);
            EXPECT_RECT(c.textRect[0], c.textRect[1], c.textRect[2], c.textRect[3], text->GetRect());
        } else {
            EXPECT_FALSE(panel || text);
        }
        w->Hide();
        EXPECT_FALSE(w->GetPortraitLabel() || w->GetTextLabel());
        EXPECT_FALSE(Part(w, "Layout"));
        w->Release();
    }
}

TEST_F(GameWindowsTest, ASecondNarrationDismissesTheFirst)
{
    auto* first = static_cast<xNarratorWindow*>(gui->NewWindow("xnarratorwindow", false));
    first->SetText(xString("eins"));
    first->Show();
    auto* second = static_cast<xNarratorWindow*>(gui->NewWindow("xnarratorwindow", false));
    second->SetText(xString("zwei"));
    second->Show();
    EXPECT_TRUE(first->IsDismissed());
    EXPECT_FALSE(second->IsDismissed());
}

//------------------------------------------------------------------------------
//  the archive window

// The window is 0.55 x 0.3 at (0.3, 0.3), with title bar and size button:
// its form spans 0.51 x 0.194.
TEST_F(GameWindowsTest, TheArchiveListsOverItsTwoButtons)
{
    archive->MoveEventToArchive(xString("nachricht"));
    archive->MoveEventToArchive(xString("3 Garten"));
    ASSERT_TRUE(archive->OpenArchiveWindow());
    auto* w = static_cast<xArchiveWindow*>(gui->FindWindowByClass("xarchivewindow", nullptr));
    ASSERT_TRUE(w);
    EXPECT_STREQ("Archiv", w->GetTitle());
    EXPECT_TRUE(w->IsModal());
    EXPECT_EQ(xGuiClientWindow::Movable | xGuiClientWindow::Resizable | xGuiClientWindow::TitleBar,
              w->GetWindowFlags());
    EXPECT_RECT(0.3f, 0.3f, 0.85f, 0.6f, w->GetRect());
    EXPECT_RECT(0.01f, 0.05f, 0.52f, 0.244f, w->GetFormLayout()->GetRect());
    auto* show = Part<xGuiTextButton>(w, "Layout/LoadButton");
    auto* close = Part<xGuiTextButton>(w, "Layout/CloseButton");
    auto* view = Part<xGuiTextView>(w, "Layout/TextView");
    ASSERT_TRUE(show && close && view);
    EXPECT_EQ(view, w->GetTextView());
    EXPECT_STREQ("Anzeigen", show->GetText());
    EXPECT_STREQ("Schliessen", close->GetText());
    EXPECT_STREQ("GuiSmall", view->GetFont());
    EXPECT_STREQ("list_selection", view->GetHighlightBrush());
    EXPECT_RECT(0.425f, 0.169f, 0.505f, 0.189f, show->GetRect());
    EXPECT_RECT(0.34f, 0.169f, 0.42f, 0.189f, close->GetRect());
    EXPECT_RECT(0.005f, 0.005f, 0.505f, 0.164f, view->GetRect());
    ASSERT_EQ(2, view->GetNumLines());
    EXPECT_STREQ("nachricht", view->GetLine(0));
    EXPECT_STREQ("3 Garten", view->GetLine(1));

    // "Anzeigen" without a selection opens nothing; with one, the event
    // window of that line, which only reads.
    Click(show);
    EXPECT_EQ(nullptr, gui->FindWindowByClass("xeventwindow", nullptr));
    view->SetSelectionIndex(1);
    Click(show);
    auto* e = static_cast<xEventWindow*>(gui->FindWindowByClass("xeventwindow", nullptr));
    ASSERT_TRUE(e);
    EXPECT_STREQ("3 Garten", e->GetEvent().GetName().Get());
    EXPECT_EQ("CloseButton", Buttons(e));
    Click(e, "CloseButton");
    EXPECT_TRUE(e->IsClosing());
    EXPECT_EQ("state " + std::to_string(Event::Fired) + " result 0 money 0 task open", Decided("3 Garten"));
    // Gone after its fade, as the toolkit dismisses it: the archive takes
    // clicks again.
    e->Release();
    Click(close);
    EXPECT_TRUE(w->IsClosing());
    w->Hide();
    EXPECT_FALSE(w->GetTextView() || Part(w, "Layout"));
}

TEST_F(GameWindowsTest, AnEmptyArchiveShowsAnEmptyList)
{
    ASSERT_TRUE(archive->OpenArchiveWindow());
    auto* w = static_cast<xArchiveWindow*>(gui->FindWindowByClass("xarchivewindow", nullptr));
    ASSERT_TRUE(w);
    EXPECT_EQ(0, w->GetTextView()->GetNumLines());
    Click(w, "LoadButton");
    EXPECT_EQ(nullptr, gui->FindWindowByClass("xeventwindow", nullptr));
}
