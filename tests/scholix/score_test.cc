//------------------------------------------------------------------------------
//  The statistics manager's history and the score computed from won
//  events and stored snapshots.
//------------------------------------------------------------------------------
#include "scholix/kindsfixture.h"
#include "scholix/economy/statisticsnapshot.h"
#include "support/xtestsupport.h"

namespace {
// A snapshot text with the attributes the score reads.
xString SnapshotText(int year, int buildings, int people, int workplaces, int revenue, int wages)
{
    StatisticSnapshot s;
    s.SetAttribute(StatisticSnapshot::BuildingsCounted, buildings);
    s.SetAttribute(StatisticSnapshot::PeopleInTown, people);
    s.SetAttribute(StatisticSnapshot::WorkplacesInTown, workplaces);
    s.SetAttribute(StatisticSnapshot::SalesRevenue, revenue);
    s.SetAttribute(StatisticSnapshot::Wages, wages);
    GameTimeStamp date;
    date.SetYear(year);
    s.SetDate(date);
    return s.ToString();
}

Event Won(const char* name, int type, int result = Event::Positive)
{
    Event e;
    e.SetName(name);
    e.SetType(Event::Type(type));
    e.SetResult(Event::Result(result));
    return e;
}
}

TEST_F(KindsTest, TheFirstFrameAndEveryNewYearStoreASnapshot)
{
    GameTimeStamp date;
    date.SetYear(2);
    date.SetMonth(3);
    statistics->SetCurrentDate(date);
    statistics->AddWages(30);
    statistics->AddWages(20);
    statistics->AddMaintenanceCosts(5);
    EXPECT_TRUE(statistics->Trigger());
    EXPECT_FALSE(statistics->Trigger());
    ASSERT_EQ(1, statistics->GetNumSnapshots());
    const StatisticSnapshot& first = statistics->GetLastSnapshot();
    EXPECT_EQ(50, first.GetAttribute(StatisticSnapshot::Wages));
    EXPECT_EQ(20, first.GetAttribute(StatisticSnapshot::LastWage));
    EXPECT_EQ(5, first.GetAttribute(StatisticSnapshot::MaintenanceCosts));
    EXPECT_EQ(2, first.GetDate().GetYear());
    EXPECT_EQ(3, first.GetDate().GetMonth());
    // The current snapshot starts again empty.
    EXPECT_EQ(0, statistics->GetCurrentSnapshot().GetAttribute(StatisticSnapshot::Wages));

    // The history grows past its first block.
    for (int i = 0; i < 200; i++) statistics->OnNewYear();
    EXPECT_EQ(201, statistics->GetNumSnapshots());
    statistics->AddSnapshot(xString("attributes(1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|"
                                    "27)produced(empty)sold(9:4:48)date(336)"));
    EXPECT_EQ(202, statistics->GetNumSnapshots());
    EXPECT_EQ(4, statistics->GetLastSnapshot().GetSoldProduct(9).GetQuantity());
    EXPECT_EQ(1, statistics->GetLastSnapshot().GetDate().GetYear());
    X_EXPECT_FATAL(statistics->GetSnapshot(202), "0 <= i && i <= GetNumSnapshots\\(\\) - 1");
    X_EXPECT_FATAL(statistics->AddMoneyLost(-1), "v >= 0");
}

TEST_F(KindsTest, TheScoreAddsWonEventsAndTheRootOfEachYear)
{
    score->ComputeScore();
    EXPECT_EQ(0, score->GetScore());

    // 10 buildings, min(30, 20) people at work, profit 100 adds 10, revenue
    // 1000 takes away -9: T(sqrt(49)) = 7.
    statistics->AddSnapshot(SnapshotText(1, 10, 30, 20, 1000, 900));
    score->ComputeScore();
    EXPECT_EQ(7, score->GetScore());

    // Large losses add nothing and take nothing away.
    statistics->AddSnapshot(SnapshotText(2, 1, 0, 0, 0, 5000));
    // Year 3 counts, year 4 and all after do not when frozen at 3.
    statistics->AddSnapshot(SnapshotText(3, 16, 0, 0, 0, 0));
    statistics->AddSnapshot(SnapshotText(4, 100, 0, 0, 0, 0));
    statistics->AddSnapshot(SnapshotText(3, 100, 0, 0, 0, 0));
    score->SetYearOfScoreFreeze(3);
    score->ComputeScore();
    EXPECT_EQ(7 + 4, score->GetScore());

    struct {
        int type;
        int result;
        int adds;
    } cases[] = {
        {Event::Direkt, Event::Positive, 0},
        {Event::Landwirtschaft, Event::Positive, 50},
        {Event::TaskableDirect, Event::Positive, 50},
        {Event::Genetik, Event::Negative, 0},
        {Event::Renaturierung, Event::InvalidResult, 0},
    };
    int expected = 11;
    for (const auto& c : cases) {
        events->AddEvent(Won("e", c.type, c.result));
        score->ComputeScore();
        expected += c.adds;
        EXPECT_EQ(expected, score->GetScore()) << c.type << "/" << c.result;
    }
}

TEST_F(KindsTest, EventsAreFoundByTheirExactNameFirstMatchFirst)
{
    events->AddEvent(Won("1 Wasser", Event::Direkt));
    events->AddEvent(Won("2 Boden", Event::Landwirtschaft));
    events->AddEvent(Won("2 Boden", Event::Genetik));
    Event* e = events->FindEvent(xString("2 Boden"));
    ASSERT_TRUE(e);
    EXPECT_EQ(Event::Landwirtschaft, e->GetType());
    EXPECT_EQ(nullptr, events->FindEvent(xString("2 boden")));
    EXPECT_EQ(nullptr, events->FindEvent(xString("2")));
}

// Money and the figures of a snapshot stop at the ends of the int range,
// whatever a saved game set them to: a fortune does not turn into a debt.
TEST(SaturateTest, MoneyAndSnapshotSumsStopAtTheEnds)
{
    EXPECT_EQ(INT32_MAX, x_satadd(INT32_MAX, 1));
    EXPECT_EQ(INT32_MIN, x_satsub(INT32_MIN, 1));
    EXPECT_EQ(INT32_MAX, x_satmul(1000000, 1073741823));
    EXPECT_EQ(INT32_MIN, x_satmul(-1000000, 1073741823));
    EXPECT_EQ(-6, x_satmul(-2, 3));
    // A stock stops at its own bound; one loaded above it is not cut down.
    EXPECT_EQ(100, x_satadd(99, 5, 100));
    EXPECT_EQ(INT32_MAX, x_satadd(INT32_MAX - 1, 5, INT32_MAX));
    EXPECT_EQ(104, x_satadd(99, 5, INT32_MAX));
    EXPECT_EQ(200, x_satadd(200, 5, 100));
    EXPECT_EQ(195, x_satadd(200, -5, 100));
    StatisticSnapshot s;
    s.AddToAttribute(StatisticSnapshot::SalesRevenue, INT32_MAX);
    s.AddToAttribute(StatisticSnapshot::SalesRevenue, INT32_MAX);
    EXPECT_EQ(INT32_MAX, s.GetAttribute(StatisticSnapshot::SalesRevenue));
    s.AddToAttribute(StatisticSnapshot::Wages, INT32_MAX);
    s.AddToAttribute(StatisticSnapshot::MaintenanceCosts, INT32_MAX);
    EXPECT_EQ(-INT32_MAX, s.GetOperatingResult());
}
