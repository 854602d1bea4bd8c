#ifndef TEST_EVENTRUNFIXTURE_H
#define TEST_EVENTRUNFIXTURE_H
//------------------------------------------------------------------------------
//  Events at run time over the headless economy: the event manager with
//  events made in the test from cell texts, its action player open, the
//  content-system server and the shipped communications. The game clock
//  and the date are stepped by the test; the engine generator is seeded
//  by the player's Open from the clock the test set.
//------------------------------------------------------------------------------
#include "scholix/tickfixture.h"
#include "scholix/flow/eventmanager.h"
#include "koval/xkovalserver.h"
#include <string>

class EventRunTest : public TickTest {
protected:
    void SetUp() override
    {
        TickTest::SetUp();
        koval = static_cast<xKovalServer*>(ks->NewTyped("xkovalserver", "/sys/servers/koval"));
        ASSERT_TRUE(koval);
        ASSERT_TRUE(gm->LoadCommunications(xString("data:tables/communication.xml")));
        em = EventManager::Instance();
        SetDayCount(GameTimeStamp::DaysPerMonth);
        gt->SetSystemTime(100.0);
        score->SetMoney(0);
    }
    void TearDown() override
    {
        if (em->GetPlayer().IsOpen()) em->GetPlayer().Close();
        TickTest::TearDown();
    }

    // A waiting event made from cell texts as the table reader would.
    static Event NewEvent(const char* name, Event::Type type, const char* preconditions = "", const char* preActions = "",
                      const char* positive = "", const char* negative = "")
    {
        Event e;
        e.SetName(xString(name));
        e.SetType(type);
        if (Event::Direkt != type) e.SetNumber(1);
        if (*preconditions) e.ParsePreconditions(xString(preconditions));
        if (*preActions) e.ParsePreActions(xString(preActions));
        if (*positive) e.ParsePositiveActions(xString(positive));
        if (*negative) e.ParseNegativeActions(xString(negative));
        e.SetState(Event::Waiting);
        return e;
    }
    // The actions of one cell text.
    static xArray<Event::Action> Actions(const char* cell)
    {
        Event e;
        xArray<Event::Action> list;
        e.ParseActions(xString(cell), list);
        return list;
    }
    Event& Find(const char* name)
    {
        Event* e = em->FindEvent(xString(name));
        EXPECT_TRUE(e) << name;
        return *e;
    }
    void OpenPlayer() { em->GetPlayer().Open(); }
    // The game clock stands at t.
    void Clock(double t) { gt->SetSystemTime(t); }

    xKovalServer* koval = nullptr;
    EventManager* em = nullptr;
};

#endif
