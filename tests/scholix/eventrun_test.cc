//------------------------------------------------------------------------------
//  Events at run time: the firing interval, preconditions, task buildings,
//  loops, the walk back from the level's ends, and the state text of saved
//  games.
//------------------------------------------------------------------------------
#include "scholix/eventrunfixture.h"
#include "scholix/flow/feedbackmanager.h"
#include "support/xtestsupport.h"
#include <unistd.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>

TEST_F(EventRunTest, WaitingEventsAreTestedOnlyAtTheIntervalMonths)
{
    gm->SetEventFireIntervall(3);
    em->AddEvent(NewEvent("a", Event::Direkt, "money>150"));
    em->AddEvent(NewEvent("b", Event::Direkt, "money>350"));
    em->AddEvent(NewEvent("c", Event::Direkt, "money>650"));
    std::map<std::string, int> started;
    for (int month = 1; month <= 9; month++) {
        score->AddMoney(100);
        em->OnNewMonth(month);
        for (const char* name : {"a", "b", "c"}) {
            if ((Event::Pending == Find(name).GetState()) && !started.count(name)) started[name] = month;
        }
    }
    // Each holds one month before the interval lets it start.
    EXPECT_EQ((std::map<std::string, int>{{"a", 3}, {"b", 6}, {"c", 9}}), started);
    EXPECT_EQ(0, em->GetMonthCounter());
}

TEST_F(EventRunTest, AnEventWaitsForTheYearOfItsDate)
{
    em->AddEvent(NewEvent("late", Event::Direkt));
    Find("late").SetDate(GameTimeStamp(0.0, 2, 0, 0));
    struct {
        int year, month;
        Event::State expected;
    } cases[] = {{0, 5, Event::Waiting}, {1, 12, Event::Waiting}, {2, 1, Event::Pending}};
    for (const auto& c : cases) {
        gt->SetYear(c.year);
        gt->SetMonth(c.month);
        gt->SetDay(1);
        em->OnNewMonth(c.month);
        EXPECT_EQ(c.expected, Find("late").GetState()) << c.year << "/" << c.month;
    }
}

TEST_F(EventRunTest, ComparingPreconditionsAreStrictIntegers)
{
    em->AddEvent(NewEvent("greater", Event::Direkt, "money>1000"));
    em->AddEvent(NewEvent("less", Event::Direkt, "money<1000"));
    em->AddEvent(NewEvent("equal", Event::Direkt, "money=1000"));
    struct {
        int money;
        bool greater, less, equal;
    } cases[] = {{999, false, true, false}, {1000, false, false, true}, {1001, true, false, false}};
    for (const auto& c : cases) {
        score->SetMoney(c.money);
        EXPECT_EQ(c.greater, em->CheckPrecondition(Find("greater"))) << c.money;
        EXPECT_EQ(c.less, em->CheckPrecondition(Find("less"))) << c.money;
        EXPECT_EQ(c.equal, em->CheckPrecondition(Find("equal"))) << c.money;
    }
}

TEST_F(EventRunTest, ACommunicationIsActivatedOnlyWhenTheRestHoldsAndDelaysTheStartByOneInterval)
{
    const xString comm("UNWasserbericht");
    em->AddEvent(NewEvent("mail", Event::Direkt, "money>0;communication=\"UNWasserbericht\""));
    // The money fails: the communication is not asked for yet.
    em->OnNewMonth(1);
    EXPECT_FALSE(gm->IsCommunicationAvailable(comm));
    EXPECT_EQ(Event::Waiting, Find("mail").GetState());
    // The rest holds: the communication arrives, the event still waits.
    score->SetMoney(10);
    em->OnNewMonth(2);
    EXPECT_TRUE(gm->IsCommunicationAvailable(comm));
    EXPECT_EQ(Event::Waiting, Find("mail").GetState());
    em->OnNewMonth(3);
    EXPECT_EQ(Event::Pending, Find("mail").GetState());
}

// An event that waits for reports announces them as it starts; once the
// player has read every one of them the announcement is left out, while
// the event's other actions still run.
TEST_F(EventRunTest, AnEventAnnouncesTheReportsItWaitsForOnlyWhileOneIsUnread)
{
    struct {
        const char* name;
        const char* preconditions;
        std::vector<const char*> read;
        int messages;
    } cases[] = {
        {"unread", "communication=\"UNWasserbericht\"", {}, 1},
        {"read", "communication=\"UNKlimabericht\"", {"UNKlimabericht"}, 0},
        {"one of two read", "communication=\"UNErnaehrung\";communication=\"UNSavanne\"", {"UNSavanne"}, 1},
        {"both read", "communication=\"UNTundra\";communication=\"UNTropen\"", {"UNTundra", "UNTropen"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        em->AddEvent(NewEvent(c.name, Event::Direkt, c.preconditions, "text=Lies ihren Bericht;playermoney=5"));
        em->OnNewMonth(1);  // the reports arrive
        for (const char* name : c.read) {
            int index = -1;
            ASSERT_TRUE(gm->FindCommunication(xString(name), index));
            gm->NotifyReadCommunication(index);
        }
        const int money = score->GetMoney();
        const int queued = em->GetPlayer().GetNumQueuedMessages();
        em->OnNewMonth(2);
        ASSERT_EQ(Event::Pending, Find(c.name).GetState());
        EXPECT_EQ(queued + c.messages, em->GetPlayer().GetNumQueuedMessages());
        EXPECT_EQ(money + 5, score->GetMoney());
        em->ProcessPendingEvents();
        EXPECT_EQ(Event::Fired, Find(c.name).GetState());
    }
}

TEST_F(EventRunTest, ATaskWaitsForItsBuildingThenTheBuildingHearsAndHoldsIt)
{
    em->AddEvent(NewEvent("1 Garten", Event::Renaturierung));
    em->OnNewMonth(1);
    EXPECT_EQ(Event::Waiting, Find("1 Garten").GetState());

    Building* garden = Make("gaertnerei", "garden", "idle", 0, 0, 1, 1);
    em->OnNewMonth(2);
    EXPECT_EQ(Event::Pending, Find("1 Garten").GetState());
    em->ProcessPendingEvents();
    EXPECT_EQ(Event::Fired, Find("1 Garten").GetState());
    EXPECT_EQ(Event::InvalidResult, Find("1 Garten").GetResult());
    EXPECT_TRUE(garden->HasTask("1 Garten"));
    EXPECT_TRUE(audio->IsStartRequested(audio->FindSoundIndex("BuildingTask")));
    EXPECT_EQ(0, em->GetNumPendingEvents());
}

TEST_F(EventRunTest, ALoopingTaskWhoseBuildingStillHoldsItWaitsInsteadOfQueueingItTwice)
{
    Event task = NewEvent("2 Garten", Event::Renaturierung);
    task.SetMaxLoopCount(2);
    task.SetLoopCount(2);
    em->AddEvent(task);
    Building* garden = Make("gaertnerei", "garden", "idle", 0, 0, 1, 1);
    Event& e = Find("2 Garten");

    struct {
        bool solveFirst;
        Event::State state;
        int loopCount, tasks;
    } rounds[] = {
        {false, Event::Waiting, 1, 1},  // handed out, re-armed
        {false, Event::Waiting, 0, 1},  // still held: no building, counted
        {false, Event::Waiting, 0, 1},  // still held: the count stays at 0
        {true, Event::Fired, 0, 1},     // solved meanwhile: handed out again
    };
    int month = 1;
    for (const auto& r : rounds) {
        if (r.solveFirst) garden->RemoveTask("2 Garten");
        SetDayCount(GameTimeStamp::DaysPerMonth * month + 1);
        em->OnNewMonth(month++);
        ASSERT_EQ(Event::Pending, e.GetState());
        em->ProcessPendingEvents();
        EXPECT_EQ(r.state, e.GetState()) << month;
        EXPECT_EQ(r.loopCount, e.GetLoopCount()) << month;
        EXPECT_EQ(r.tasks, garden->GetNumTasks()) << month;
    }
}

// A task handed out and not decided whose building is torn down or burnt
// down (still crumbling, or gone with the day's pass) goes, at the next
// frame, to another building of its kind with the attempts made so far;
// with none left it stays handed out and the next one built takes it once
// finished.
TEST_F(EventRunTest, ATaskLostWithItsBuildingIsHandedOutAgain)
{
    struct {
        const char* name;
        Event::Type type;
        const char* tmpl;
        int rows, columns;
        bool otherStands;  // a second building of the kind stands
        bool gone;         // the day's pass has removed the wreck
    } cases[] = {
        {"garden torn down, another stands", Event::Renaturierung, "gaertnerei", 2, 2, true, false},
        {"garden gone, none left", Event::Renaturierung, "gaertnerei", 2, 2, false, true},
        {"lab torn down, none left", Event::Landwirtschaft, "biotech_landwirtschaft", 2, 3, false, false},
        {"lab gone, another stands", Event::Landwirtschaft, "biotech_landwirtschaft", 2, 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        em->AddEvent(NewEvent(c.name, c.type));
        Event& e = Find(c.name);
        Building* holder = Make(c.tmpl, "holder", "idle", 0, 0, c.rows - 1, c.columns - 1);
        em->OnNewMonth(1);
        em->ProcessPendingEvents();
        ASSERT_TRUE(holder->HasTask(c.name));
        e.SetAttempts(1);
        Building* other = c.otherStands ? Make(c.tmpl, "other", "working", 3, 0, 2 + c.rows, c.columns - 1) : nullptr;

        holder->SetState(Structure::TearDown);
        if (c.gone) {
            holder->SetState(Structure::Wrecked);
            infra->RemoveWreckedStructures();
            ASSERT_EQ(nullptr, infra->FindBuilding(xString("holder")));
        } else {
            EXPECT_EQ(other, em->FindTaskBuilding(e)) << "a crumbling building takes no task";
        }
        em->Trigger();
        if (!c.gone) {
            EXPECT_FALSE(holder->HasTask(c.name)) << "the marker leaves the wreck";
        }
        EXPECT_EQ(Event::Fired, e.GetState());
        EXPECT_EQ(Event::InvalidResult, e.GetResult());
        EXPECT_EQ(1, e.GetAttempts());
        if (!other) {
            EXPECT_EQ(nullptr, em->FindTaskBuilding(e)) << "nothing to hand it to";
            // Being built, the next one opens no page yet: it takes the
            // task once finished.
            other = Make(c.tmpl, "other", "build", 6, 0, 5 + c.rows, c.columns - 1);
            em->Trigger();
            EXPECT_FALSE(other->HasTask(c.name)) << "a building under construction takes no task";
            other->SetState(Structure::Idle);
            em->Trigger();
        }
        EXPECT_TRUE(other->HasTask(c.name));
        EXPECT_EQ(1, other->GetNumTasks());
        em->Trigger();
        EXPECT_EQ(1, other->GetNumTasks()) << "handed out once";

        // Decided there, the task stays decided.
        e.SetResult(Event::Positive);
        other->RemoveTask(c.name);
        em->Trigger();
        EXPECT_EQ(0, other->GetNumTasks());
        for (xRoot* b = infra->GetBuildings()->GetHead(); b; b = b->GetSucc()) {
            static_cast<Building*>(b)->SetState(Structure::Wrecked);
        }
        infra->RemoveWreckedStructures();
    }
}

// The frame's hand-over takes a decided task from the building that still
// holds it, while a looping task's next round is a question of its own:
// handed out open, whatever the last round's answer was, and held.
TEST_F(EventRunTest, ADecidedTaskLeavesItsBuildingWhileALoopingTasksNextRoundIsOpen)
{
    em->AddEvent(NewEvent("1 Garten", Event::Renaturierung));
    Event loop = NewEvent("2 Garten", Event::Renaturierung);
    loop.SetMaxLoopCount(2);
    loop.SetLoopCount(2);
    em->AddEvent(loop);
    Building* garden = Make("gaertnerei", "garden", "idle", 0, 0, 1, 1);
    em->OnNewMonth(1);
    em->ProcessPendingEvents();
    ASSERT_TRUE(garden->HasTask("1 Garten"));
    ASSERT_TRUE(garden->HasTask("2 Garten"));

    // Decided, as an earlier version left it: gone at the next frame.
    Find("1 Garten").SetResult(Event::Positive);
    em->Trigger();
    EXPECT_FALSE(garden->HasTask("1 Garten"));
    EXPECT_EQ(Event::Positive, Find("1 Garten").GetResult());

    // The first round answered wrong with every attempt; the second is
    // handed out open, with every attempt again.
    Event& e = Find("2 Garten");
    e.SetRetries(2);
    FeedbackKovalPageHandler page;
    auto answerWrong = [&] {
        page.SetLinkedObject(&e);
        page.SetTarget(garden);
        page.OnPageResult3();
    };
    answerWrong();
    answerWrong();
    ASSERT_EQ(Event::Negative, e.GetResult());
    ASSERT_FALSE(garden->HasTask("2 Garten"));
    SetDayCount(GameTimeStamp::DaysPerMonth * 2 + 1);
    em->OnNewMonth(2);
    em->ProcessPendingEvents();
    EXPECT_EQ(Event::Fired, e.GetState());
    EXPECT_EQ(Event::InvalidResult, e.GetResult());
    EXPECT_EQ(0, e.GetAttempts());
    em->Trigger();
    EXPECT_TRUE(garden->HasTask("2 Garten"));

    // A wrong answer leaves a try, and a game saved so reads back so.
    answerWrong();
    EXPECT_EQ(Event::InvalidResult, e.GetResult());
    EXPECT_TRUE(garden->HasTask("2 Garten"));
    const std::string saved = em->StateToString();
    EXPECT_NE(std::string::npos, saved.find("fired(2 Garten,InvalidResult,1)_")) << saved;
    xString reason;
    ASSERT_TRUE(em->StringToState(xString("fired(1 Garten,Positive,0)_fired(2 Garten,InvalidResult,0)_"), reason));
    ASSERT_EQ(0, e.GetAttempts());
    ASSERT_TRUE(em->StringToState(saved.c_str(), reason)) << reason.Get();
    EXPECT_EQ(1, e.GetAttempts());
    answerWrong();
    EXPECT_EQ(Event::Negative, e.GetResult());
}

TEST_F(EventRunTest, LoopCountThreeWithLoopDelay56FiresThreeTimesAtLeast56DaysApart)
{
    Event loop = NewEvent("payday", Event::Direkt, "", "", "playermoney=1");
    loop.SetMaxLoopCount(3);
    loop.SetLoopCount(3);
    loop.SetLoopDelay(56);
    em->AddEvent(loop);
    std::vector<int> firings;
    for (int d = GameTimeStamp::DaysPerMonth; d < 2 * GameTimeStamp::DaysPerYear; d++) {
        SetDayCount(d);
        if (1 == gt->GetDay()) em->OnNewMonth(gt->GetMonth());
        int before = score->GetMoney();
        em->ProcessPendingEvents();
        if (score->GetMoney() != before) firings.push_back(d);
    }
    ASSERT_EQ(3u, firings.size());
    EXPECT_GE(firings[1] - firings[0], 56);
    EXPECT_GE(firings[2] - firings[1], 56);
    EXPECT_EQ(Event::Fired, Find("payday").GetState());
    EXPECT_EQ(0, Find("payday").GetLoopCount());
}

TEST_F(EventRunTest, TwoNarrationsInOnePassStartOnlyTheFirst)
{
    em->AddEvent(NewEvent("one", Event::Direkt, "", "text=Hallo"));
    em->AddEvent(NewEvent("two", Event::Direkt, "", "text=Welt"));
    em->AddEvent(NewEvent("quiet", Event::Direkt, "", "playermoney=5"));
    em->OnNewMonth(1);
    EXPECT_EQ(Event::Pending, Find("one").GetState());
    EXPECT_EQ(Event::Waiting, Find("two").GetState());
    // An event without messages is not held back.
    EXPECT_EQ(Event::Pending, Find("quiet").GetState());
}

//------------------------------------------------------------------------------
//  state text

// The walk back from the ends reads each event once, whatever the table.
// An end behind a loop of events that wait for each other can never come
// and is passed over; a chain of 30 links that each name the one before
// twice leads to the task at its start. Read along every path, the chain
// alone costs a billion steps, so the walk runs in a child under a time
// guard before it is asked here.
TEST_F(EventRunTest, TheWalkBackFromTheEndsReadsEachEventOnce)
{
    const char* twice = "eventright=\"%s\";eventany=\"%s\"";
    auto needs = [&](const std::string& name) {
        xString cell;
        cell.Format(twice, name.c_str(), name.c_str());
        return std::string(cell.Get());
    };
    em->AddEvent(NewEvent("1 Schleife", Event::Renaturierung, needs("Schleife b").c_str()));
    em->AddEvent(NewEvent("Schleife b", Event::TaskableDirect, needs("Schleife c").c_str()));
    em->AddEvent(NewEvent("Schleife c", Event::TaskableDirect, needs("1 Schleife").c_str()));
    em->AddEvent(NewEvent("Ende hinter der Schleife", Event::Direkt, needs("1 Schleife").c_str(), "", "endlevel"));
    em->AddEvent(NewEvent("2 Anfang", Event::Renaturierung));
    std::string last = "2 Anfang";
    for (int i = 1; i <= 30; i++) {
        const std::string link = "Glied " + std::to_string(i);
        em->AddEvent(NewEvent(link.c_str(), Event::TaskableDirect, needs(last).c_str()));
        last = link;
    }
    em->AddEvent(NewEvent("Ende", Event::Direkt, needs(last).c_str(), "", "endlevel"));

    ASSERT_EXIT(
        {
            xtest::LimitCpuSeconds(30);
            em->FindLevelEndGap();
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
    const EventManager::LevelEndGap gap = em->FindLevelEndGap();
    ASSERT_TRUE(gap.task);
    EXPECT_STREQ("2 Anfang", gap.task->GetName().Get());

    // With the start fired and decided, the chain's links come by
    // themselves: no task is left to name.
    Find("2 Anfang").SetState(Event::Fired);
    Find("2 Anfang").SetResult(Event::Positive);
    EXPECT_EQ(nullptr, em->FindLevelEndGap().task);
}

class EventStateTest : public EventRunTest {
protected:
    void SetUp() override
    {
        EventRunTest::SetUp();
        AddEvents();
    }
    void AddEvents()
    {
        const char* names[] = {"a", "b", "c", "d", "e", "f"};
        for (const char* n : names) em->AddEvent(NewEvent(n, Event::Direkt));
        em->AddEvent(NewEvent("g", Event::TaskableDirect));
        // A task of the nursery, handed out and open in the sample.
        em->AddEvent(NewEvent("h", Event::Renaturierung));
        Find("b").SetMaxLoopCount(3);
        Find("d").SetMaxLoopCount(2);
        Find("g").SetState(Event::Inactive);
    }
    // The sample state of every kind of entry, c started after d.
    void SetSample()
    {
        Event& b = Find("b");
        b.SetLoopCount(2);
        b.SetDate(GameTimeStamp(0.0, 1, 3, 5));
        Event& d = Find("d");
        d.SetLoopCount(1);
        d.SetDate(GameTimeStamp(0.0, 0, 4, 7));
        Clock(99.25);
        em->StartEvent(d);
        Clock(123.5);
        em->StartEvent(Find("c"));
        Find("e").SetState(Event::Fired);
        Find("e").SetResult(Event::Positive);
        Find("e").SetAttempts(2);
        Find("f").SetState(Event::Fired);
        Find("f").SetResult(Event::Negative);
        Find("h").SetState(Event::Fired);
        Find("h").SetAttempts(1);
    }
    std::vector<std::string> PendingNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < em->GetNumPendingEvents(); i++) names.push_back(em->GetPendingEvent(i)->GetName().Get());
        return names;
    }
};

const char kSample[] = "waiting(a)_waiting(b,2,1,3,5)_pending(c,123.500000)_pending(d,99.250000,1,0,4,7)_"
                       "fired(e,Positive,2)_fired(f,Negative,0)_fired(h,InvalidResult,1)_";

TEST_F(EventStateTest, TheTextListsEveryActiveEventInTableOrder)
{
    EXPECT_STREQ("waiting(a)_waiting(b,0,0,0,0)_waiting(c)_waiting(d,0,0,0,0)_waiting(e)_waiting(f)_waiting(h)_",
                 em->StateToString().c_str());
    SetSample();
    EXPECT_STREQ(kSample, em->StateToString().c_str());
    for (int i = 0; i < em->GetNumEvents(); i++) em->GetEvent(i).SetState(Event::Inactive);
    EXPECT_STREQ("", em->StateToString().c_str());
}

TEST_F(EventStateTest, ReadingBackRestoresStatesResultsAttemptsLoopsDatesAndPendingOrder)
{
    SetSample();
    // Fresh events from the table: every field the text holds comes back.
    xString reason;
    em->ClearEvents();
    AddEvents();
    ASSERT_TRUE(em->StringToState(xString(kSample), reason)) << reason.Get();
    EXPECT_STREQ(kSample, em->StateToString().c_str());
    EXPECT_EQ(Event::Inactive, Find("g").GetState());
    EXPECT_EQ(2, Find("b").GetLoopCount());
    EXPECT_EQ(5, Find("b").GetDate().GetDay());
    EXPECT_EQ(2, Find("e").GetAttempts());
    EXPECT_EQ(Event::Negative, Find("f").GetResult());
    EXPECT_DOUBLE_EQ(123.5, Find("c").GetFireTime());
    // The text's order is the firing order.
    EXPECT_EQ((std::vector<std::string>{"c", "d"}), PendingNames());
    ASSERT_TRUE(em->StringToState(xString("pending(d,1.0,1,0,4,7)_pending(c,2.0)_"), reason));
    EXPECT_EQ((std::vector<std::string>{"d", "c"}), PendingNames());
    Clock(1.5);
    em->ProcessPendingEvents();
    EXPECT_EQ((std::vector<std::string>{"c"}), PendingNames());
    EXPECT_EQ(Event::Fired, Find("d").GetState());
}

TEST_F(EventStateTest, ABrokenTextFailsWithItsReasonAndChangesNothing)
{
    SetSample();
    const std::string before = em->StateToString();
    struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"waiting(nosuch)_", "unknown event 'nosuch'"},
        {"sleeping(a)_", "unknown entry 'sleeping'"},
        {"(a)_", "names no event"},
        {"waiting(b)_", "missing or non-numeric loop"},
        {"waiting(b,x,1,3,5)_", "missing or non-numeric loop"},
        {"waiting(b,4,1,3,5)_", "loop count 4 outside 0..3"},
        {"waiting(b,-1,1,3,5)_", "loop count -1 outside"},
        {"pending(c)_", "fire time"},
        {"pending(c,soon)_", "fire time"},
        {"pending(c,nan)_", "fire time"},
        {"pending(d,5.0,1,0)_", "missing or non-numeric loop"},
        {"fired(e,Maybe,1)_", "unknown result 'Maybe'"},
        {"fired(e,Positive)_", "missing result or attempts"},
        {"fired(e,Positive,-1)_", "bad attempts"},
        // More answers than a game counts, dates no clock reaches.
        {"fired(e,Positive,2147483647)_", "bad attempts"},
        {"waiting(b,1,2147483647,3,5)_", "event 'b': no date 2147483647-3-5"},
        {"waiting(b,1,1,13,5)_", "no date"},
        {"pending(d,5.0,1,0,4,-1)_", "no date"},
        {"waiting(a)_pending(c,1.0)_pending(c,2.0)_", "'c' named twice"},
        {"waiting(a)_fired(a,Positive,0)_", "'a' named twice"},
        // Decided as they fire: never fired and open.
        {"waiting(b,1,0,0,0)_fired(a,InvalidResult,0)_", "event 'a' is decided as it fires"},
        {"fired(g,InvalidResult,2)_", "event 'g' is decided as it fires"},
    };
    for (const auto& c : cases) {
        xString reason;
        EXPECT_FALSE(em->StringToState(xString(c.text), reason)) << c.text;
        EXPECT_NE(std::string::npos, std::string(reason.Get()).find(c.reason)) << c.text << ": " << reason.Get();
        EXPECT_EQ(before, em->StateToString()) << c.text;
        EXPECT_EQ((std::vector<std::string>{"d", "c"}), PendingNames()) << c.text;
    }
}

// A building holds only the task of an event the game has handed out: one
// fired (open, or decided and left there by an earlier version), or a
// looping one between its rounds. A text that says otherwise of a task
// some building holds is refused and changes nothing; the texts that
// agree replace each other.
TEST_F(EventStateTest, ATextIsRefusedWhereABuildingHoldsATaskNeverHandedOut)
{
    Event loop = NewEvent("l", Event::Renaturierung);
    loop.SetMaxLoopCount(2);
    loop.SetLoopCount(2);
    em->AddEvent(loop);
    Building* garden = Make("gaertnerei", "garden", "idle", 0, 0, 1, 1);
    garden->AddTask("h");
    garden->AddTask("l");
    xString reason;
    ASSERT_TRUE(em->StringToState(xString("fired(h,InvalidResult,0)_waiting(l,1,0,2,1)_"), reason)) << reason.Get();
    const std::string before = em->StateToString();
    struct {
        const char* text;
        const char* refused;  // the event the reason names, or null for a text that stands
    } cases[] = {
        {"waiting(l,1,0,2,1)_", "event 'h' was never handed out, yet building 'garden' holds its task"},
        {"waiting(h)_waiting(l,1,0,2,1)_", "event 'h' was never handed out"},
        {"pending(h,5.0)_waiting(l,1,0,2,1)_", "event 'h' was never handed out"},
        {"fired(h,InvalidResult,0)_waiting(l,2,0,2,1)_", "event 'l' was never handed out"},
        {"fired(h,InvalidResult,0)_", "event 'l' was never handed out"},
        {"fired(h,Negative,2)_pending(l,5.000000,0,0,2,1)_", nullptr},
        {"fired(h,Positive,0)_fired(l,InvalidResult,1)_", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        reason.Clear();
        if (c.refused) {
            EXPECT_FALSE(em->StringToState(xString(c.text), reason));
            EXPECT_NE(std::string::npos, std::string(reason.Get()).find(c.refused)) << reason.Get();
            EXPECT_EQ(before, em->StateToString());
        } else {
            EXPECT_TRUE(em->StringToState(xString(c.text), reason)) << reason.Get();
            EXPECT_EQ(c.text, em->StateToString());
            ASSERT_TRUE(em->StringToState(xString(before.c_str()), reason)) << reason.Get();
        }
    }
}

// A text states the whole of the events: a result or attempts an event had
// before do not stay with it once the text has it waiting.
TEST_F(EventStateTest, AnEventTheTextHasWaitingKeepsNoEarlierResult)
{
    SetSample();
    xString reason;
    ASSERT_TRUE(em->StringToState(xString("waiting(e)_fired(f,Negative,1)_"), reason)) << reason.Get();
    EXPECT_EQ(Event::InvalidResult, Find("e").GetResult());
    EXPECT_EQ(0, Find("e").GetAttempts());
    EXPECT_EQ(Event::Negative, Find("f").GetResult());
    EXPECT_EQ(1, Find("f").GetAttempts());
    EXPECT_EQ(Event::InvalidResult, Find("h").GetResult());
    EXPECT_EQ(0, Find("h").GetAttempts());
}

// An event starts once the events it waits for have fired with the result
// it asks for, and a looping one stands fired only after its last round. A
// text with an event started or fired while the text has one it waits for
// otherwise is refused and changes nothing, and so is a text with no event
// where the level switches some on; the texts a game reaches stand.
TEST_F(EventStateTest, ATextIsRefusedWhereAnEventStartedBeforeWhatItWaitsFor)
{
    Event task = NewEvent("r", Event::Renaturierung);
    task.SetRetries(2);
    em->AddEvent(task);
    Event loop = NewEvent("l", Event::Renaturierung);
    loop.SetMaxLoopCount(2);
    loop.SetLoopCount(2);
    em->AddEvent(loop);
    em->AddEvent(NewEvent("right", Event::Direkt, "eventright=\"r\""));
    em->AddEvent(NewEvent("wrong", Event::TaskableDirect, "eventwrong=\"r\""));
    em->AddEvent(NewEvent("any", Event::Renaturierung, "eventany=\"r\""));
    em->AddEvent(NewEvent("after", Event::Direkt, "eventany=\"l\""));
    const std::string before = em->StateToString();
    struct {
        const char* text;
        const char* refused;  // the start of the reason, or null for a text that stands
    } cases[] = {
        {"fired(r,Positive,1)_pending(right,5.000000)_waiting(wrong)_fired(any,InvalidResult,0)_", nullptr},
        {"fired(r,Negative,2)_waiting(right)_fired(wrong,Positive,0)_pending(any,5.000000)_", nullptr},
        {"fired(r,InvalidResult,1)_waiting(right)_waiting(wrong)_waiting(any)_", nullptr},
        {"waiting(l,1,0,2,1)_waiting(after)_", nullptr},
        {"fired(l,Negative,2)_pending(after,5.000000)_", nullptr},
        {"waiting(r)_pending(any,5.000000)_", "event 'any' is pending, yet its precondition eventany=\"r\" is unmet"},
        {"pending(any,5.000000)_", "event 'any' is pending, yet its precondition eventany=\"r\" is unmet"},
        {"fired(r,InvalidResult,1)_fired(any,InvalidResult,0)_", "event 'any' is fired, yet"},
        {"fired(r,Negative,2)_fired(right,Positive,0)_", "event 'right' is fired, yet its precondition eventright="},
        {"fired(r,Positive,0)_pending(wrong,5.000000)_", "event 'wrong' is pending, yet its precondition eventwrong="},
        {"waiting(l,1,0,2,1)_pending(after,5.000000)_", "event 'after' is pending"},
        {"pending(l,5.000000,1,0,2,1)_fired(after,Positive,0)_", "event 'after' is fired"},
        {"", "no event is waiting, started or fired, yet the level has events"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        xString reason;
        if (c.refused) {
            EXPECT_FALSE(em->StringToState(xString(c.text), reason));
            EXPECT_EQ(0u, std::string(reason.Get()).find(c.refused)) << reason.Get();
            EXPECT_EQ(before, em->StateToString());
        } else {
            EXPECT_TRUE(em->StringToState(xString(c.text), reason)) << reason.Get();
            EXPECT_EQ(c.text, em->StateToString());
            ASSERT_TRUE(em->StringToState(xString(before.c_str()), reason)) << reason.Get();
        }
    }

    // Without a Direkt event, the level's own task set decides whether it
    // has events.
    for (const int number : {1, 999}) {
        SCOPED_TRACE(number);
        em->ClearEvents();
        Event only = NewEvent("only", Event::Renaturierung);
        only.SetNumber(number);
        em->AddEvent(only);
        xString reason;
        EXPECT_EQ(999 == number, em->StringToState(xString(""), reason)) << reason.Get();
    }
}
