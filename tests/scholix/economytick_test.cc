//------------------------------------------------------------------------------
//  The daily economy over a small town on the test terrain: the building
//  groups and their order, wages and running costs by day count, how
//  scarce supplies are shared in the fetch passes, the channel resets,
//  removal of wrecked structures, the daily update of a building that
//  burns down, and the frame step's profilers.
//------------------------------------------------------------------------------
#include "scholix/tickfixture.h"
#include "scholix/network/street.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/exporter.h"
#include "kernel/xenv.h"
#include <gtest/gtest.h>

TEST_F(TickTest, AStateSelectorAcceptsOnlyIdleAndWorkingBuildings)
{
    Building* b = Make("windrad", "w", "idle", 0, 0, 0, 0);
    struct {
        int state;
        bool working, idle, both;
    } cases[] = {
        {Structure::Working, true, false, true}, {Structure::Idle, false, true, true},
        {Structure::Dumb, false, false, false},  {Structure::Build, false, false, false},
        {Structure::Downgrade, false, false, false},
    };
    for (const auto& c : cases) {
        b->SetState(c.state);
        EXPECT_EQ(c.working, Infrastructure::Accepts(b, Infrastructure::SelectWorking)) << c.state;
        EXPECT_EQ(c.idle, Infrastructure::Accepts(b, Infrastructure::SelectIdle)) << c.state;
        EXPECT_EQ(c.both, Infrastructure::Accepts(b, Infrastructure::SelectIdleOrWorking)) << c.state;
    }
}

// One building of each group, made in an order unlike the groups' order.
TEST_F(TickTest, GroupsAreCollectedInBlockOrder)
{
    Make("rena01_00", "rena", "idle", 7, 0, 8, 1);
    Make("spedition", "spedition", "working", 0, 3, 2, 6);
    Make("feuerwehr", "feuerwehr", "idle", 4, 7, 5, 8);
    Make("gaertnerei", "gaertnerei", "working", 4, 5, 5, 6);
    Make("farm_getreide", "farm", "idle", 0, 0, 2, 2);
    Make("markt", "markt", "working", 4, 0, 5, 2);
    Make("windrad", "windrad", "working", 0, 7, 0, 7);
    Make("wohnhaus_01", "wohnhaus", "idle", 4, 3, 5, 4);
    // Decorations and contaminated areas belong to no group.
    Make("felsbrocken_1", "fels", "idle", 9, 9, 9, 9);
    Make("c_fleck01_01", "fleck", "idle", 7, 7, 8, 8);

    auto names = [&](int groups, int selector) {
        std::vector<std::string> out;
        xArray<Building*> list = infra->CollectBuildings(groups, selector);
        for (int i = 0; i < list.Size(); i++) out.push_back(list[i]->GetName());
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"wohnhaus", "windrad", "markt", "farm", "gaertnerei", "feuerwehr",
                                        "spedition", "rena"}),
              names(0xff, Infrastructure::SelectIdleOrWorking));
    EXPECT_EQ((std::vector<std::string>{"windrad", "markt", "gaertnerei", "spedition"}),
              names(0xff, Infrastructure::SelectWorking));
    EXPECT_EQ((std::vector<std::string>{"wohnhaus", "farm", "feuerwehr", "rena"}),
              names(0xff, Infrastructure::SelectIdle));
    // Every group but the markets; bits above the eight groups select nothing.
    EXPECT_EQ((std::vector<std::string>{"wohnhaus", "windrad", "farm", "gaertnerei", "feuerwehr", "spedition",
                                        "rena"}),
              names(0xfff7, Infrastructure::SelectIdleOrWorking));
    EXPECT_TRUE(names(0xff00, Infrastructure::SelectIdleOrWorking).empty());

    // A market that makes a good belongs to the producers too, and is
    // visited in both blocks; producers come idle first, then working.
    Product bread(9);
    bread.SetQuantity(2);
    infra->FindBuilding(xString("markt"))->SetOutgoingProduct(bread);
    EXPECT_EQ((std::vector<std::string>{"markt", "farm", "markt"}),
              names(Infrastructure::GroupMarkets | Infrastructure::GroupProducers, Infrastructure::SelectIdleOrWorking));
}

// The daily counts' kept answer to a class is IsA's, whatever class was
// asked before.
TEST_F(TickTest, IsKindOfAnswersAsIsAWhateverWasAskedBefore)
{
    Building* town[] = {Make("wohnhaus_01", "wohnhaus", "idle", 4, 3, 5, 4), Make("markt", "markt", "working", 4, 0, 5, 2),
                        Make("windrad", "windrad", "working", 0, 7, 0, 7),
                        Make("feuerwehr", "feuerwehr", "idle", 4, 7, 5, 8)};
    const char* classes[] = {"residence", "residence", "provider", "building", "market",
                             "consumer",  "firedepartment", "producer", "residence"};
    for (Building* b : town) {
        for (const char* name : classes) {
            xClass* cl = ks->FindClass(name);
            ASSERT_TRUE(cl) << name;
            EXPECT_EQ(b->IsA(cl), b->IsKindOf(cl)) << b->GetName() << " " << name;
        }
    }
}

// The lists are walked from their last entry, power and water in turn; a
// provider in another state does not use up the turn.
TEST_F(TickTest, ProvidersAlternatePowerAndWaterFromTheLastRegistered)
{
    Building* dumb = Make("windrad", "w1", "dumb", 0, 0, 0, 0);
    Make("wasserturm", "t1", "idle", 0, 2, 0, 2);
    Make("wasserturm", "t2", "idle", 0, 4, 0, 4);
    auto names = [&](int selector) {
        std::vector<std::string> out;
        xArray<Building*> list = infra->CollectBuildings(Infrastructure::GroupProviders, selector);
        for (int i = 0; i < list.Size(); i++) out.push_back(list[i]->GetName());
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"t2", "t1"}), names(Infrastructure::SelectIdleOrWorking));

    Make("windrad", "w2", "working", 2, 0, 2, 0);
    Make("windrad", "w3", "working", 2, 2, 2, 2);
    dumb->SetState(Structure::Idle);
    // w3, t2, w2, t1, w1: the third turbine has no tower left to pair with.
    EXPECT_EQ((std::vector<std::string>{"w3", "t2", "w2", "t1", "w1"}), names(Infrastructure::SelectIdleOrWorking));
    // Only the working ones: the idle towers give up their turns.
    EXPECT_EQ((std::vector<std::string>{"w3", "w2"}), names(Infrastructure::SelectWorking));
}

// A baker at work with 8 workers, an idle fire department holding 3
// workers it does not pay, a street piece, a track piece, a bridge that
// costs nothing to keep, and a street piece still being built.
class PaymentTest : public TickTest {
protected:
    void SetUp() override
    {
        TickTest::SetUp();
        baker = Make("grossbaeckerei", "baker", "working", 0, 0, 2, 2);
        fire = Make("feuerwehr", "fire", "idle", 0, 4, 1, 5);
        StreetRow(3, 0, 0);
        Connect();
        const struct {
            const char* cls;
            xRoot* node;
            int state;
        } lanes[] = {{"track", infra->GetTracks(), Structure::Working},
                     {"bridge", infra->GetBridges(), Structure::Idle},
                     {"street", infra->GetStreets(), Structure::Build}};
        for (const auto& l : lanes) {
            ks->PushCwd(l.node);
            Structure* s = static_cast<Structure*>(ks->New(l.cls, "piece"));
            ks->PopCwd();
            s->SetMaintenanceCosts(3);
            s->SetState(l.state);
        }
        gm->SetWageDays(7);
        gm->SetMaintenanceDays(28);
        gm->SetCurrentWage(10);
        gm->SetLastPayedWage(25);
    }
    void Prepare()
    {
        baker->SetState(Structure::Working);
        baker->SetOperating(true);
        baker->SetStockInQuantity(Workers, 8);
        fire->SetState(Structure::Idle);
        fire->SetStockInQuantity(Workers, 3);
        score->SetMoney(10000);
    }
    Building* baker = nullptr;
    Building* fire = nullptr;
};

TEST_F(PaymentTest, WagesAndRunningCostsFallDueByTheDayCount)
{
    // Wages 10 x 8 from the working baker; running costs: baker 60, fire
    // department 40, street 1, track 3.
    struct {
        int day;
        int wages;
        int costs;
    } cases[] = {{1, 0, 0}, {7, 80, 0}, {14, 80, 0}, {27, 0, 0}, {28, 80, 104}};
    int wagesTotal = 0, costsTotal = 0;
    for (const auto& c : cases) {
        SetDayCount(c.day);
        Prepare();
        const int before = ticker->GetNumLines();
        infra->OnNewDay(c.day);
        EXPECT_EQ(10000 - c.wages - c.costs, score->GetMoney()) << c.day;
        std::vector<std::string> expected;
        if (c.wages) expected.push_back("L\xf6hne gezahlt: " + std::to_string(c.wages));
        if (c.costs) expected.push_back("Betriebskosten gezahlt: " + std::to_string(c.costs));
        std::vector<std::string> got = Messages();
        got.erase(got.begin(), got.begin() + before);
        EXPECT_EQ(expected, got) << c.day;
        wagesTotal += c.wages;
        costsTotal += c.costs;
    }
    for (int t : MessageTypes()) EXPECT_EQ(1, t);
    const StatisticSnapshot& s = statistics->GetCurrentSnapshot();
    EXPECT_EQ(wagesTotal, s.GetAttribute(StatisticSnapshot::Wages));
    EXPECT_EQ(80, s.GetAttribute(StatisticSnapshot::LastWage));
    EXPECT_EQ(costsTotal, s.GetAttribute(StatisticSnapshot::MaintenanceCosts));
    EXPECT_EQ(10, gm->GetLastPayedWage());
}

// The lanes' costs are kept as one sum between payments: a lane's new
// costs, a lane finished, one torn down and one removed count at the next.
TEST_F(PaymentTest, RunningCostsFollowEveryChangeOfTheLanes)
{
    Prepare();
    xRoot* streetPiece = infra->GetStreets()->Find("piece");
    Structure* track = static_cast<Structure*>(infra->GetTracks()->Find("piece"));
    ASSERT_TRUE(streetPiece && track);
    Structure* building = static_cast<Structure*>(streetPiece);
    auto costs = [&]() {
        const int before = score->GetMoney();
        infra->PayRunningCosts();
        return before - score->GetMoney();
    };
    EXPECT_EQ(104, costs());
    track->SetMaintenanceCosts(5);
    EXPECT_EQ(106, costs());
    building->SetState(Structure::Idle);
    EXPECT_EQ(109, costs());
    track->SetState(Structure::TearDown);
    EXPECT_EQ(104, costs());
    building->Release();
    EXPECT_EQ(101, costs());
    EXPECT_EQ(104 + 106 + 109 + 104 + 101,
              statistics->GetCurrentSnapshot().GetAttribute(StatisticSnapshot::MaintenanceCosts));
}

TEST_F(PaymentTest, NoWorkersNoWageMessageButTheWageIsRecorded)
{
    SetDayCount(7);
    Prepare();
    baker->SetStockInQuantity(Workers, 0);
    infra->PayWages();
    EXPECT_EQ(10000, score->GetMoney());
    EXPECT_EQ(0, ticker->GetNumLines());
    EXPECT_EQ(10, gm->GetLastPayedWage());
    EXPECT_EQ(0, statistics->GetCurrentSnapshot().GetAttribute(StatisticSnapshot::LastWage));
}

// A residence with 5 workers to offer and three working farms needing 2
// each on one street: one unit per farm and walk, in group order.
TEST_F(TickTest, ScarceWorkersAreSharedOneUnitPerBuildingAndWalk)
{
    Building* farms[3] = {Make("farm_getreide", "f1", "working", 0, 0, 2, 2),
                          Make("farm_getreide", "f2", "working", 0, 3, 2, 5),
                          Make("farm_getreide", "f3", "working", 0, 6, 2, 8)};
    Building* home = Make("wohnhaus_01", "home", "working", 4, 0, 5, 1);
    StreetRow(3, 0, 9);
    Connect();
    for (Building* f : farms) f->SetIncomingProductQuantity(Workers, 2);
    static_cast<Residence*>(home)->SetResidentCount(5);
    home->SetStockOutQuantity(5);

    infra->OnNewDay(1);
    EXPECT_EQ(2, StockIn(farms[0], Workers));
    EXPECT_EQ(2, StockIn(farms[1], Workers));
    EXPECT_EQ(1, StockIn(farms[2], Workers));
    // The daily figures: each farm asks 2 workers, 1 power, 3 water, the
    // residence 1 power and 1 water; only the residence produced (its
    // workers for tomorrow).
    EXPECT_EQ(6, infra->GetDailyDemand(Workers));
    EXPECT_EQ(4, infra->GetDailyDemand(Power));
    EXPECT_EQ(10, infra->GetDailyDemand(Water));
    EXPECT_EQ(home->GetStockOut().GetQuantity(), infra->GetDailyProduction(Workers));
    EXPECT_EQ(0, infra->GetDailyProduction(Grain));
}

// A walked pass keeps its records from day to day: each day's turns read
// that day's gates, needs and stocks, and a new entry in a channel makes
// the pass record anew.
TEST_F(TickTest, AKeptFetchWalkReadsEachDaysFiguresAndSeesNewEntries)
{
    Building* f1 = Make("farm_getreide", "f1", "working", 0, 0, 2, 2);
    Building* f2 = Make("farm_getreide", "f2", "working", 0, 3, 2, 5);
    StreetRow(3, 0, 9);
    Connect();
    for (Building* f : {f1, f2}) {
        f->SetIncomingProductQuantity(Workers, 2);
        f->SetStockInQuantity(Workers, 0);
    }
    ProductDistributionChannel* street = ChannelAt(3, 0);
    ASSERT_TRUE(street);
    auto day = [&](int workers) {
        infra->ResetChannels();
        if (workers > 0) {
            Product offer(Workers);
            offer.SetQuantity(workers);
            street->AddProduct(offer);
        }
        infra->FetchPass(Infrastructure::GroupProducers, 1 << Workers, 1, Infrastructure::SelectIdleOrWorking);
    };
    // No worker was ever offered: the channel has no entry to take from.
    day(0);
    EXPECT_EQ(0, StockIn(f1, Workers));
    EXPECT_EQ(0, StockIn(f2, Workers));
    // The first offer adds the entry; f1's output is full, its gate shut.
    f1->SetStockOutQuantity(2 * f1->GetOutgoingProduct().GetQuantity());
    day(3);
    EXPECT_EQ(0, StockIn(f1, Workers));
    EXPECT_EQ(2, StockIn(f2, Workers));
    EXPECT_EQ(1, street->GetProductQuantity(Product(Workers)));
    // Nothing moved in the town: the same records, f1 open and needing
    // 3 now, f2's need met.
    f1->SetStockOutQuantity(0);
    f1->SetIncomingProductQuantity(Workers, 3);
    day(5);
    EXPECT_EQ(3, StockIn(f1, Workers));
    EXPECT_EQ(2, StockIn(f2, Workers));
    EXPECT_EQ(2, street->GetProductQuantity(Product(Workers)));
}

// 8 workers and 2 units of power are offered; the turbine takes a worker,
// the residence a unit of power. The working exporter needs 6 workers and
// 2 power: it cannot have all and takes nothing at once, then collects
// single workers after the idle exporter (3 workers, 1 power) took its
// whole need at once.
TEST_F(TickTest, AConsumerThatCannotHaveEverythingCollectsSingleUnitsLater)
{
    Building* busy = Make("spedition", "busy", "working", 0, 0, 2, 3);
    Building* waiting = Make("spedition", "waiting", "idle", 0, 4, 2, 7);
    Building* turbine = Make("windrad", "turbine", "working", 2, 8, 2, 8);
    Building* home = Make("wohnhaus_01", "home", "working", 4, 0, 5, 1);
    StreetRow(3, 0, 9);
    Connect();
    waiting->SetIncomingProductQuantity(Workers, 3);
    waiting->SetIncomingProductQuantity(Power, 1);
    static_cast<Residence*>(home)->SetResidentCount(8);
    home->SetStockOutQuantity(8);
    turbine->SetStockOutQuantity(2);

    infra->OnNewDay(1);
    // The turbine serves itself first, the residence takes its power next.
    EXPECT_EQ(1, StockIn(turbine, Workers));
    EXPECT_EQ(1, StockIn(home, Power));
    EXPECT_EQ(3, StockIn(waiting, Workers));
    EXPECT_EQ(1, StockIn(waiting, Power));
    EXPECT_EQ(4, StockIn(busy, Workers));
    EXPECT_EQ(0, StockIn(busy, Power));
    // Power it could not get at all is recorded, so it does not work.
    EXPECT_EQ(1, busy->CountUnfetchedProducts());
    EXPECT_EQ(Structure::Idle, busy->GetState());
}

// Two farms offer grain to a working market that wants 20: the first
// offers its 15, the second measures the channel against the whole
// request and adds 20. The market takes 20; the rest is gone at the next
// channel reset, though both farms' stock-out shrank.
TEST_F(TickTest, UnitsNotFetchedInAPhaseAreLostAtTheChannelReset)
{
    Building* f1 = Make("farm_getreide", "f1", "idle", 0, 0, 2, 2);
    Building* f2 = Make("farm_getreide", "f2", "idle", 0, 3, 2, 5);
    Market* market = static_cast<Market*>(Make("markt", "markt", "idle", 4, 0, 5, 2));
    StreetRow(3, 0, 9);
    Connect();
    f1->SetStockOutQuantity(15);
    f2->SetStockOutQuantity(30);
    market->SetStockProduct("Getreide", 80);
    market->SetStockInQuantity(Workers, 3);
    market->SetStockInQuantity(Power, 1);
    market->SetState(market->ComputeWorkState());
    ASSERT_EQ(Structure::Working, market->GetState());
    ProductDistributionChannel* street = ChannelAt(3, 0);
    ASSERT_TRUE(street);

    // Phase 2 of the day.
    infra->ResetChannels();
    infra->RequestPass(Infrastructure::GroupMarkets, Infrastructure::MaskReNaAndGoods, Infrastructure::SelectWorking);
    infra->OfferPass(Infrastructure::GroupProducers | Infrastructure::GroupReNaProducers,
                     Infrastructure::SelectIdleOrWorking);
    Product grain(Grain);
    EXPECT_EQ(35, street->GetProductQuantity(grain));
    infra->FetchPass(Infrastructure::GroupMarkets, Infrastructure::MaskAll, 1, Infrastructure::SelectWorking);
    EXPECT_EQ(100, market->GetStockProduct(Grain).GetQuantity());
    EXPECT_EQ(15, street->GetProductQuantity(grain));
    EXPECT_EQ(0, f1->GetStockOut().GetQuantity());
    EXPECT_EQ(10, f2->GetStockOut().GetQuantity());
    infra->ResetChannels();
    EXPECT_EQ(0, street->GetProductQuantity(grain));
    EXPECT_EQ(0, street->GetRequestQuantity(grain));
}

TEST_F(TickTest, WreckedStructuresAreRemovedTheNextDay)
{
    Building* farm = Make("windrad", "turbine", "idle", 0, 2, 0, 2);
    Building* nursery = Make("gaertnerei", "nursery", "idle", 0, 3, 1, 4);
    Make("wohnhaus_01", "home", "idle", 4, 0, 5, 1);
    StreetRow(3, 0, 1);
    Connect();
    // The nursery lifts the productivity of the turbine beside it.
    ASSERT_GT(farm->GetInfluenceProductivity(), 0.0f);
    nursery->SetState(Structure::Wrecked);
    Structure* piece = static_cast<Structure*>(infra->GetStreets()->GetHead());
    piece->SetState(Structure::Wrecked);
    const int registered = registry->CountBuildingsByPriority();

    infra->OnNewDay(1);
    EXPECT_EQ(nullptr, infra->FindBuilding(xString("nursery")));
    EXPECT_FALSE(infra->GetTerrain()->TileAt(GridCoordinate(0, 3)).HasStructure());
    EXPECT_EQ(registered - 1, registry->CountBuildingsByPriority());
    EXPECT_FLOAT_EQ(0.0f, farm->GetInfluenceProductivity());
    int streets = 0;
    for (xRoot* c = infra->GetStreets()->GetHead(); c; c = c->GetSucc()) streets++;
    EXPECT_EQ(1, streets);
    EXPECT_TRUE(infra->FindBuilding(xString("home")));
}

// A building that burns down leaves the idle list during its own daily
// update; the one behind it must still have its day.
TEST_F(TickTest, EveryBuildingHasItsDailyUpdateWhenOneBurnsDown)
{
    SetDayCount(100);
    Building* first = Make("feuerwehr", "first", "idle", 0, 0, 1, 1);
    Building* second = Make("feuerwehr", "second", "idle", 0, 3, 1, 4);
    Building* third = Make("feuerwehr", "third", "working", 4, 0, 5, 1);
    GameTimeStamp start;
    start.SetDayCount(1);
    first->SetFirePoints(100, true, start);
    const int secondPoints = second->GetFirePoints();
    const int thirdPoints = third->GetFirePoints();

    infra->OnNewDay(100);
    EXPECT_EQ(Structure::TearDown, first->GetState());
    EXPECT_EQ(secondPoints + 1, second->GetFirePoints());
    EXPECT_EQ(thirdPoints + 1, third->GetFirePoints());
}

TEST_F(TickTest, ExportFlagsFollowTheLastExporterOfEachTransport)
{
    Building* a = Make("spedition", "a", "working", 0, 0, 2, 3);
    Building* b = Make("spedition", "b", "idle", 0, 4, 2, 7);
    gm->SetExportTransport(Exporter::Air, true);
    infra->UpdateExportTransports();
    // Neither reaches the border; the air flag of no exporter is cleared.
    for (int t = 0; t < GameMaster::NumExportTransports; t++) EXPECT_FALSE(gm->GetExportTransport(t)) << t;
    // A street from the exporters to the west edge; the first exporter
    // works, the second does not, and it comes last.
    StreetRow(3, 0, 7);
    Connect();
    a->SetState(Structure::Working);
    ASSERT_TRUE(static_cast<Exporter*>(a)->IsExporting());
    ASSERT_FALSE(static_cast<Exporter*>(b)->IsExporting());
    infra->UpdateExportTransports();
    EXPECT_FALSE(gm->GetExportTransport(Exporter::Road));
    b->SetState(Structure::Working);
    infra->UpdateExportTransports();
    EXPECT_TRUE(gm->GetExportTransport(Exporter::Road));
}

TEST_F(TickTest, TheFrameStepTimesItsFiveParts)
{
    Building* home = Make("wohnhaus_01", "home", "build", 0, 0, 1, 1);
    home->SetStateStartTime(0.0);
    infra->Trigger();
    // The building's own timer ran: its build time is over.
    EXPECT_EQ(Structure::Idle, home->GetState());
    for (const char* name : {"profInfrastructureBuilders", "profInfrastructureBuildings", "profInfrastructureStreets",
                             "profInfrastructureRailTracks", "profInfrastructureBridges"}) {
        EXPECT_TRUE(ks->Lookup((std::string("/sys/var/") + name).c_str())) << name;
    }
}
