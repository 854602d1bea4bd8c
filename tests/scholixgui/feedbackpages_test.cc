//------------------------------------------------------------------------------
//  Task pages: a click on a building with a task opens the task's content
//  page; the page's result decides the task, counting failed attempts.
//------------------------------------------------------------------------------
#include "scholixgui/xeventwindow.h"
#include "scholix/feedbackfixture.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "koval/xkovalserver.h"
#include "gui/xguiclientwindow.h"
#include "scholix/flow/eventview.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include <vector>

// Tests how a building's task opens its content page and how the result delivered for that page
// decides the task. SetUp puts the page server into scripted mode, and Task registers a fired
// event with a page number and retry count, then hands it to the house as a task. Each test opens
// the task page, delivers a result and checks the event's result and attempts, the house's task
// list and what the page handler still links. The derived fixture adds a GUI with a control menu,
// so clicks can open either a page or the event window.
class FeedbackPagesTest : public FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        koval = xKovalServer::Instance();
        // Scripted mode lets the test open pages and hand in their results itself with
        // DeliverPageResult.
        koval->SetPageMode(xKovalServer::ScriptedPages);
        house = B("haus");
    }
    // A fired task event on the house with that page and retries.
    Event* Task(const char* name, int page, int retries)
    {
        // The event is built locally and copied into the manager, so the pointer returned is
        // looked up afterwards rather than taken from this local, which dies on return.
        Event e;
        e.SetName(xString(name));
        e.SetKovalPage(page);
        e.SetRetries(retries);
        // Fired marks the event as a handed-out task, the state a task page expects.
        e.SetState(Event::Fired);
        EventManager::Instance()->AddEvent(e);
        house->AddTask(name);
        return EventManager::Instance()->FindEvent(xString(name));
    }
    xKovalServer* koval = nullptr;
    Building* house = nullptr;
};

TEST_F(FeedbackPagesTest, PageResultsDecideTheTaskCountingFailedAttempts)
{
    // Per the table, a 2 decides Positive, and a 3 counts a failure that decides Negative once the
    // failures reach the retries. For example, with retries 3, results 3, 3 leave InvalidResult
    // and the task held, and a third 3 gives Negative. Results 0 and 1 decide nothing here.
    struct Case {
        int retries;
        std::vector<int> results;   // delivered one page after another
        int finalResult;            // Event::Result after the last
        bool taskLeft;
    } cases[] = {
        {1, {0, 1}, Event::InvalidResult, true},
        {1, {2}, Event::Positive, false},
        {0, {3}, Event::Negative, false},
        {1, {3}, Event::Negative, false},
        {3, {3, 3}, Event::InvalidResult, true},
        {3, {3, 3, 3}, Event::Negative, false},
        {3, {3, 1, 2}, Event::Positive, false},
    };
    // The counter gives each case its own task name, task0, task1 and so on, so no case finds an
    // event left by another.
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "task" + std::to_string(n++);
        Event* e = Task(name.c_str(), 7, c.retries);
        for (int r : c.results) {
            ASSERT_TRUE(house->HasTask(name.c_str())) << name;
            fb->OpenTaskPage(house, false);
            ASSERT_TRUE(koval->IsPageOpen());
            EXPECT_EQ(7, koval->GetOpenedPage());
            EXPECT_EQ(e, fb->GetPageHandler().GetEvent());
            koval->DeliverPageResult(r);
            // Because the handler is unlinked after every result, the next loop pass must open the
            // page again to link the event anew.
            EXPECT_EQ(nullptr, fb->GetPageHandler().GetEvent()) << "every result unlinks the event";
        }
        EXPECT_EQ(c.finalResult, e->GetResult()) << name;
        EXPECT_EQ(c.taskLeft, house->HasTask(name.c_str())) << name;
        // An undecided case leaves its task at the house, so it is removed before the next case
        // opens the house's page.
        if (house->HasTask(name.c_str())) house->RemoveTask(name.c_str());
    }
}

// A task is decided once: a page answered for a task that is decided
// already (as an earlier version left one at its building) plays nothing,
// pays nothing and counts no attempt.
TEST_F(FeedbackPagesTest, AnAnswerToADecidedTaskChangesNothing)
{
    EventManager* em = EventManager::Instance();
    // The event is already Positive, and the loop answers it once with the code that would decide
    // Positive and once with the code that would decide Negative.
    for (int code : {2, 3}) {
        SCOPED_TRACE(code);
        const std::string name = "decided" + std::to_string(code);
        Event* e = Task(name.c_str(), 5, 1);
        e->ParsePositiveActions(xString("playermoney=100;text=Gut gemacht"));
        e->ParseNegativeActions(xString("playermoney=-50;text=Schade"));
        e->SetResult(Event::Positive);
        const int money = GameScore::Instance()->GetMoney();
        const int queued = em->GetPlayer().GetNumQueuedMessages();
        fb->OpenTaskPage(house, false);
        ASSERT_TRUE(koval->IsPageOpen());
        koval->DeliverPageResult(code);
        EXPECT_EQ(nullptr, fb->GetPageHandler().GetEvent());
        EXPECT_EQ(Event::Positive, e->GetResult());
        EXPECT_EQ(0, e->GetAttempts());
        EXPECT_EQ(money, GameScore::Instance()->GetMoney());
        EXPECT_EQ(queued, em->GetPlayer().GetNumQueuedMessages());
        // No message of the positive or negative actions was played, just as none was queued.
        EXPECT_FALSE(em->GetPlayer().IsPlaying());
    }
    // The log line is checked only for the first pass, 'decided2'.
    EXPECT_TRUE(log.Has("the task 'decided2' is decided already, the answer changes nothing")) << log.text;
}

TEST_F(FeedbackPagesTest, ABuildingDemolishedWhileItsPageIsOpen)
{
    Event* e = Task("t1", 3, 1);
    fb->OpenTaskPage(house, false);
    EXPECT_EQ(house, fb->GetActiveKovalBuilding());
    EXPECT_EQ("t1", std::string(fb->GetActiveKovalEvent().Get()));
    // Releasing the house clears the handler's target while the page stays open.
    house->Release();
    EXPECT_EQ(nullptr, fb->GetPageHandler().GetTarget());
    koval->DeliverPageResult(2);
    // The result still decides the event without its building.
    EXPECT_EQ(Event::Positive, e->GetResult());
}

TEST_F(FeedbackPagesTest, TheControlMenuReopensTheEventsOwnPage)
{
    Event* e = Task("t1", 4, 3);
    fb->OpenTaskPage(house, false);
    // With retries 3, result 0 leaves the task undecided, so it can be reopened.
    koval->DeliverPageResult(0);
    // The menu's request names page 99, but an event still linked opens its own page 4 with the
    // same event and building.
    fb->OpenKovalPage(99);
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(4, koval->GetOpenedPage());
    EXPECT_EQ(e, fb->GetPageHandler().GetEvent());
    EXPECT_EQ(house, fb->GetPageHandler().GetTarget());
    koval->DeliverPageResult(2);
    EXPECT_FALSE(house->HasTask("t1"));
}

// With a GUI: the event window stands in for pages the player cannot open,
// and the control menu hears of opened pages.
class FeedbackTaskWindowTest : public FeedbackPagesTest {
protected:
    void SetUp() override
    {
        FeedbackPagesTest::SetUp();
        OpenGui();
        menu = static_cast<xScholixControlMenu*>(gui->NewWindow("xscholixcontrolmenu", true));
        // A bar along the bottom, away from the mouse.
        menu->SetRect(xGuiRect(0.0f, 0.9f, 1.0f, 1.0f));
    }
    // Clicks always go to the fixture's house, with button 0 for left and 1 for right.
    void Click(int button) { FeedbackTest::Click(house, button); }
    xEventWindow* EventWindow()
    {
        // Returns null while no event window exists, so a check on it is false.
        return static_cast<xEventWindow*>(gui->FindWindowByClass("xeventwindow", nullptr));
    }
    xScholixControlMenu* menu = nullptr;
};

TEST_F(FeedbackTaskWindowTest, ALeftClickOpensThePageOrForKovalMinusOneTheEventWindow)
{
    Task("paged", 6, 1);
    Click(0);
    EXPECT_TRUE(koval->IsPageOpen());
    EXPECT_EQ(6, koval->GetOpenedPage());
    EXPECT_TRUE(menu->GetAwaitingKovalPage());
    EXPECT_FALSE(EventWindow());
    koval->DeliverPageResult(2);
    // The awaiting flag is reset so that the second half's check of it means something.
    menu->SetAwaitingKovalPage(false);

    // Page -1 means no content page, so the event window shows the task instead.
    Task("windowed", -1, 1);
    Click(0);
    EXPECT_FALSE(koval->IsPageOpen());
    xEventWindow* w = EventWindow();
    ASSERT_TRUE(w);
    EXPECT_STREQ("windowed", w->GetEvent().GetName().Get());
    EXPECT_EQ(house, w->GetBuilding());
    EXPECT_TRUE(w->IsShown());
    EXPECT_FALSE(menu->GetAwaitingKovalPage());
}

TEST_F(FeedbackTaskWindowTest, TheRightClickOpensTheEventWindowOnlyInCheatMode)
{
    Task("t1", 6, 1);
    Click(1);
    EXPECT_FALSE(EventWindow());
    EXPECT_FALSE(koval->IsPageOpen());
    // Toggling cheats also sets the game master's cheated flag, which toggling back leaves set.
    menu->ToggleCheats();
    EXPECT_TRUE(fb->GetCheatsActive());
    EXPECT_TRUE(GameMaster::Instance()->IsCheated());
    Click(1);
    ASSERT_TRUE(EventWindow());
    EXPECT_STREQ("t1", EventWindow()->GetEvent().GetName().Get());
    EXPECT_FALSE(koval->IsPageOpen());
    menu->ToggleCheats();
    EXPECT_FALSE(fb->GetCheatsActive());
    EXPECT_TRUE(GameMaster::Instance()->IsCheated()) << "the cheated flag stays";
}

TEST_F(FeedbackTaskWindowTest, WithoutAContentLibraryTheEventWindowStandsIn)
{
    koval->SetPageMode(xKovalServer::NoInstance);
    Task("t1", 6, 1);
    Click(0);
    ASSERT_TRUE(EventWindow());
    // The handler stays unlinked, so no page result can decide this task.
    EXPECT_EQ(nullptr, fb->GetPageHandler().GetEvent());
    EXPECT_FALSE(menu->GetAwaitingKovalPage());
}

TEST_F(FeedbackTaskWindowTest, ATaskLetsTheKnowledgeButtonsOfItsAreasBlink)
{
    Event e;
    e.SetName(xString("k1"));
    Event::Action a(Event::Action::Knowledge, 10);
    a.token = 2;
    e.GetPositiveActions().Append(a);
    a.token = 5;
    e.GetPositiveActions().Append(a);
    EventManager::Instance()->AddEvent(e);
    house->AddTask("k1");
    for (int area = 0; area < xScholixControlMenu::NumKnowledgeAreas; area++) {
        // Tokens count from one and areas from zero, so tokens 2 and 5 make areas 1 and 4 blink
        // for BlinkTime while the others stay at 0.
        const bool blinks = (1 == area) || (4 == area);
        EXPECT_EQ(blinks ? xScholixControlMenu::BlinkTime : 0.0, menu->GetKnowledgeBlinkTime(area)) << area;
    }
    // Called directly with 5, the method logs the knowledge type as invalid, which the next line
    // checks.
    menu->BlinkKnowledgeButton(5);
    EXPECT_TRUE(log.Has("Invalid Knowledgetype: 5")) << log.text;
}
