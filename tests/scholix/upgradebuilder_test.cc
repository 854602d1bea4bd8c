//------------------------------------------------------------------------------
//  The upgrade tool: residences moved up when the town is nearly full and
//  power and water allow it, residences moved down after their downgrade
//  animation, renaturation areas grown into their successors.
//------------------------------------------------------------------------------
#include "scholix/tickfixture.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structurespecialization.h"
#include <gtest/gtest.h>

// Ten small residences (100 places) along two streets, two wind turbines
// of 10 units of power, a water tower of 30 units of water that needs a
// unit of power, an idle bakery whose full stock-out keeps it from
// asking for anything while its needs count in the day's demand, and the
// tenth residence beside a grown renaturation area that lifts its living
// quality by 4. Every residence's living quality reaches the 6 that the
// bigger house asks for.
//
//   rows 0-1  R1 R2 R3 R4 R5
//   row  2    street
//   row  3    W1 W2 . T1 . . . . . street
//   rows 4-5  R6 R7 R8 R9 .  street
//   row  6    street
//   rows 7-9  R10 area .  bakery
class UpgradeTest : public TickTest {
protected:
    void SetUp() override
    {
        TickTest::SetUp();
        for (int i = 0; i < 5; i++) Home(0, 2 * i);
        for (int i = 0; i < 4; i++) Home(4, 2 * i);
        Home(7, 0);
        Make("rena01_03", "area", "idle", 7, 2, 8, 3);
        turbines[0] = Make("windrad", "w1", "working", 3, 0, 3, 0);
        turbines[1] = Make("windrad", "w2", "working", 3, 1, 3, 1);
        tower = Make("wasserturm", "t1", "working", 3, 3, 3, 3);
        bakery = Make("grossbaeckerei", "bakery", "idle", 7, 7, 9, 9);
        bakery->SetStockOutQuantity(4);
        StreetRow(2, 0, 9);
        for (int z = 3; z <= 5; z++) infra->MakeStreet(xString("strasse"), xString("s"), z, 9);
        StreetRow(6, 0, 9);
        Connect();
        // Whatever the ground around it.
        tower->SetGroundProductivity(1.0f);
        Product water(Water);
        water.SetQuantity(30);
        tower->SetOutgoingProduct(water);
        tower->SetStockOutQuantity(30);
        // A tower that needs a unit of power (the shipped one needs none):
        // providers ask for workers only, so it lives on what the others
        // leave in the channel.
        Product power(Power);
        power.SetQuantity(1);
        tower->AddIncomingProduct(power);
        homes[0]->SetStockOutQuantity(10);
        gm->AddResidenceQuality(5);
        upgrade = infra->GetUpgradeBuilder();
    }
    void Home(int z, int x)
    {
        const std::string name = "r" + std::to_string(numHomes + 1);
        homes[numHomes++] = static_cast<Residence*>(Make("wohnhaus_01", name.c_str(), "working", z, x, z + 1, x + 1));
    }
    // A day of the economy with the bakery's power need; the figures the
    // upgrade rules read next.
    void Day(int bakeryPower)
    {
        bakery->SetIncomingProductQuantity(Power, bakeryPower);
        // Providers ask for workers only; the tower's unit of power is what
        // the residences leave: the second turbine, whose turn comes first,
        // offers 6 of the 10 they ask for, the first adds the 10 the
        // channel then still lacks.
        turbines[1]->SetStockOutQuantity(6);
        turbines[0]->SetStockOutQuantity(10);
        infra->OnNewDay(1);
    }
    // The people are those the residences hold, counted anew.
    void Residents(const std::vector<int>& counts)
    {
        for (size_t i = 0; i < counts.size(); i++) homes[i]->SetResidentCount(counts[i]);
        population->Release();
        population = static_cast<Population*>(ks->New("population", "/game/game/population"));
        population->RecountAfterLoad();
    }
    const char* Detected()
    {
        if (upgrade->UpgradeOfResidenceDetected()) return upgrade->GetUpgradedResidence()->GetName();
        return "";
    }

    Residence* homes[10] = {};
    int numHomes = 0;
    Building* turbines[2] = {};
    Building* tower = nullptr;
    Building* bakery = nullptr;
    UpgradeBuilder* upgrade = nullptr;
};

TEST_F(UpgradeTest, TheTownsSupplyFiguresComeFromTheDay)
{
    Day(4);
    // Power is needed by the ten residences, the tower and the bakery;
    // water by the residences and the bakery.
    EXPECT_EQ(20, infra->GetDailyProduction(Power));
    EXPECT_EQ(30, infra->GetDailyProduction(Water));
    EXPECT_EQ(10 + 1 + 4, infra->GetDailyDemand(Power));
    EXPECT_EQ(10 + 2, infra->GetDailyDemand(Water));
    // Its own influence and the level's 5; the tenth has the area's 4 more.
    EXPECT_EQ(6, homes[0]->GetLivingQuality());
    EXPECT_EQ(10, homes[9]->GetLivingQuality());
}

TEST_F(UpgradeTest, AResidenceMovesUpWhenFourFifthsOfThePlacesAreTaken)
{
    Day(4);
    // 79 people in 100 places: nothing, though seven houses are full.
    Residents({10, 10, 10, 10, 10, 10, 10, 9, 0, 0});
    ASSERT_EQ(100, population->GetNumLivingSpaceInTown());
    upgrade->DetectResidenceUpgrade();
    EXPECT_STREQ("", Detected());
    // 80: the first full house, all being equally good.
    Residents({10, 10, 10, 10, 10, 10, 10, 10, 0, 0});
    upgrade->Update();
    ASSERT_TRUE(upgrade->UpgradeOfResidenceDetected());
    Residence* successor = upgrade->GetUpgradedResidence();
    EXPECT_EQ(nullptr, infra->FindBuilding(xString("r1")));
    EXPECT_STREQ("Wohnen02", StructureSpecialization::ToString(successor->GetSpecialization()));
    EXPECT_EQ(Structure::Build, successor->GetState());
    EXPECT_EQ(10, successor->GetResidentCount());
    EXPECT_TRUE(registry->BuildingRegistered(successor));
    for (int z = 0; z <= 1; z++) {
        for (int x = 0; x <= 1; x++) {
            EXPECT_EQ(successor, infra->GetTerrain()->TileAt(GridCoordinate(z, x)).GetStructure());
        }
    }
    EXPECT_EQ(GridCoordinate(1, 1), successor->GetLastCell());

    // While it builds, no other residence moves up.
    upgrade->Update();
    EXPECT_EQ(successor, upgrade->GetUpgradedResidence());
    // The frame after its build time the tool forgets it.
    gt->SetSystemTime(gt->GetSystemTime() + successor->GetBuildAnimationTime() + 1.0);
    infra->Trigger();
    EXPECT_EQ(Structure::Idle, successor->GetState());
    EXPECT_TRUE(upgrade->UpgradeOfResidenceDetected());
    infra->Trigger();
    EXPECT_FALSE(upgrade->UpgradeOfResidenceDetected());
}

TEST_F(UpgradeTest, TheBestHouseMovesUpFirst)
{
    Day(4);
    Residents({10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    // The tenth lives best.
    upgrade->DetectResidenceUpgrade();
    EXPECT_STREQ("r10", Detected());
}

// The bigger house needs one more unit of power and of water; each must be
// spare one and a half times, rounded: 2.
TEST_F(UpgradeTest, PowerAndWaterMustBeSpareForTheBiggerHouse)
{
    // Too few people for any upgrade on the days themselves.
    Residents({10});
    struct {
        int bakeryPower;
        bool upgradable;
    } cases[] = {{7, true}, {8, false}};
    for (const auto& c : cases) {
        Day(c.bakeryPower);
        ASSERT_EQ(18, infra->GetDailyProduction(Water) - infra->GetDailyDemand(Water));
        EXPECT_EQ(c.upgradable, upgrade->CanUpgradeResidence(homes[0])) << c.bakeryPower;
    }
}

TEST_F(UpgradeTest, OnlyAFullSoundHouseWithAnEnabledSuccessorMovesUp)
{
    Day(4);
    Residence* home = homes[0];
    home->SetResidentCount(10);
    EXPECT_TRUE(upgrade->CanUpgradeResidence(home));
    // Not full.
    home->SetResidentCount(9);
    EXPECT_FALSE(upgrade->CanUpgradeResidence(home));
    home->SetResidentCount(10);
    // Burning.
    home->SetFirePoints(5000, true, gt->GetTimeStamp());
    EXPECT_FALSE(upgrade->CanUpgradeResidence(home));
    home->SetFirePoints(0);
    // Living below what the bigger house asks.
    gm->AddResidenceQuality(-1);
    EXPECT_FALSE(upgrade->CanUpgradeResidence(home));
    gm->AddResidenceQuality(1);
    // The bigger house not yet enabled.
    Structure* successor = infra->GetStructureFactory()->FindTemplate(xString("wohnhaus_02"));
    successor->SetYearDependency(5);
    EXPECT_FALSE(upgrade->CanUpgradeResidence(home));
    successor->SetYearDependency(0);
    EXPECT_TRUE(upgrade->CanUpgradeResidence(home));
    // The bigger house itself has nothing to move up to.
    Residents({10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    upgrade->Update();
    Residence* bigger = upgrade->GetUpgradedResidence();
    ASSERT_TRUE(bigger);
    bigger->SetResidentCount(bigger->GetLivingSpace());
    EXPECT_FALSE(upgrade->CanUpgradeResidence(bigger));
}

// Bigger houses in the test terrain's corners, with no supply: they are
// left to their downgrade rules. The smaller house has 10 places; with the
// factor 0.8, fewer than 8 people are too few.
class DowngradeTest : public TickTest {
protected:
    void SetUp() override
    {
        TickTest::SetUp();
        gm->SetResidenceDowngradeFactor(0.8f);
        upgrade = infra->GetUpgradeBuilder();
    }
    Residence* House(const char* name, int z, int x, int residents)
    {
        Residence* r = static_cast<Residence*>(Make("wohnhaus_02", name, "working", z, x, z + 1, x + 1));
        r->SetResidentCount(residents);
        return r;
    }
    UpgradeBuilder* upgrade = nullptr;
};

TEST_F(DowngradeTest, ReasonsCountOnlyAfterThirtySecondsInTheState)
{
    // Own influence 2: below the 6 the house asks for, until the level's
    // residence quality lifts it.
    Residence* house = House("house", 0, 0, 12);
    struct {
        double clock;
        int residents;
        int quality;
        int reason;
    } cases[] = {
        {130.0, 5, 0, Residence::NoReason},
        {130.5, 12, 4, Residence::NoReason},
        {130.5, 8, 0, Residence::LowLivingQuality},
        {130.5, 7, 4, Residence::NotEnoughInhabitants},
        // Too few people count before a low living quality.
        {130.5, 7, 0, Residence::NotEnoughInhabitants},
    };
    for (const auto& c : cases) {
        gt->SetSystemTime(c.clock);
        house->SetResidentCount(c.residents);
        gm->AddResidenceQuality(c.quality - gm->GetResidenceQuality());
        house->RecomputeInfluences();
        EXPECT_EQ(c.reason, upgrade->GetDowngradeReason(house)) << c.clock << " " << c.residents << " " << c.quality;
    }
    // The small house has nothing to move down to.
    Residence* small = static_cast<Residence*>(Make("wohnhaus_01", "small", "working", 4, 4, 5, 5));
    EXPECT_EQ(Residence::NoReason, upgrade->GetDowngradeReason(small));
}

TEST_F(DowngradeTest, TheBestHouseWithAReasonMovesDownAfterItsAnimation)
{
    // Both live below 6: 2 of their own, -1 of the level; the second 4
    // more beside a grown area.
    Residence* plain = House("plain", 0, 0, 15);
    Residence* better = House("better", 7, 0, 15);
    Make("rena01_03", "area", "idle", 7, 2, 8, 3);
    gm->AddResidenceQuality(-1);
    infra->UpdateAllInfluences();
    ASSERT_EQ(1, plain->GetLivingQuality());
    ASSERT_EQ(5, better->GetLivingQuality());
    gt->SetSystemTime(131.0);

    upgrade->Update();
    ASSERT_EQ(better, upgrade->GetDowngradeResidence());
    EXPECT_EQ(Structure::Downgrade, better->GetState());
    EXPECT_EQ(Residence::LowLivingQuality, better->GetReasonCode());
    // Not before the build animation time has passed in the new state.
    gt->SetSystemTime(131.0 + better->GetBuildAnimationTime());
    upgrade->Trigger();
    EXPECT_EQ(better, upgrade->GetDowngradeResidence());
    gt->SetSystemTime(131.5 + better->GetBuildAnimationTime());
    upgrade->Trigger();
    EXPECT_FALSE(upgrade->DowngradeOfResidenceDetected());
    EXPECT_EQ(nullptr, infra->FindBuilding(xString("better")));
    Structure* s = infra->GetTerrain()->TileAt(GridCoordinate(8, 1)).GetStructure();
    ASSERT_TRUE(s);
    Residence* successor = static_cast<Residence*>(s);
    EXPECT_STREQ("Wohnen01", StructureSpecialization::ToString(successor->GetSpecialization()));
    EXPECT_EQ(Structure::Idle, successor->GetState());
    // Fifteen people, ten places.
    EXPECT_EQ(10, successor->GetResidentCount());
    EXPECT_TRUE(registry->BuildingRegistered(successor));
    // The next day the other house is marked.
    upgrade->Update();
    EXPECT_EQ(plain, upgrade->GetDowngradeResidence());
}

TEST_F(DowngradeTest, APendingDowngradeIsFoundAgainAfterALoad)
{
    Residence* house = House("house", 0, 0, 15);
    house->SetState(Structure::Downgrade);
    infra->RestoreAfterLoad();
    EXPECT_EQ(house, upgrade->GetDowngradeResidence());
}

// Five areas: A and B side by side, E and F side by side, and the grown G
// between B and F. A and E count one neighbour, B, F and G two. A small
// area needs one neighbour and 100 points, G two and 250.
//
//   rows 0-1  A B
//   rows 2-3    G
//   rows 4-5  E F
class ReNaUpgradeTest : public TickTest {
protected:
    void SetUp() override
    {
        TickTest::SetUp();
        const struct {
            const char* tmpl;
            const char* name;
            int z, x;
        } areas[] = {{"rena01_00", "A", 0, 0},
                     {"rena01_00", "B", 0, 2},
                     {"rena01_00", "E", 4, 0},
                     {"rena01_00", "F", 4, 2},
                     {"rena01_01", "G", 2, 2}};
        for (const auto& a : areas) {
            Make(a.tmpl, a.name, "working", a.z, a.x, a.z + 1, a.x + 1);
        }
        infra->UpdateAllInfluences();
        upgrade = infra->GetUpgradeBuilder();
        rena->SetNumPointsInPool(1000);
    }
    ReNaConsumer* Area(const char* name) { return static_cast<ReNaConsumer*>(infra->FindBuilding(xString(name))); }
    std::string Chosen()
    {
        ReNaConsumer* best = upgrade->FindReNaConsumerToUpgrade();
        return best ? best->GetName() : "";
    }
    UpgradeBuilder* upgrade = nullptr;
};

TEST_F(ReNaUpgradeTest, MoreNeighboursWinThenFewerPointsNeeded)
{
    EXPECT_EQ(1, Area("A")->GetNumNeighbors());
    EXPECT_EQ(2, Area("B")->GetNumNeighbors());
    EXPECT_EQ(2, Area("G")->GetNumNeighbors());
    // B, F and G have two neighbours; F needs no fewer points than B.
    EXPECT_EQ("B", Chosen());
    Area("F")->SetNumPointsForUpgrade(80);
    EXPECT_EQ("F", Chosen());
    // The pool must hold what is still needed: B has 50 of its 100.
    Area("B")->SetNumConsumedPoints(50);
    rena->SetNumPointsInPool(60);
    EXPECT_EQ("B", Chosen());
    rena->SetNumPointsInPool(49);
    EXPECT_EQ("", Chosen());
    rena->SetNumPointsInPool(1000);
    // Only idle and working areas grow.
    Area("F")->SetState(Structure::Build);
    Area("B")->SetState(Structure::Dumb);
    EXPECT_EQ("G", Chosen());
    // Too few neighbours: A alone beside the building B.
    Area("G")->SetState(Structure::Build);
    Area("B")->SetState(Structure::Working);
    Area("B")->SetNumNeighborsForUpgrade(3);
    EXPECT_EQ("A", Chosen());
}

TEST_F(ReNaUpgradeTest, TheSuccessorHoldsThePointsItsPredecessorNeeded)
{
    Area("B")->SetNumConsumedPoints(30);
    const int level = rena->GetNumPointsInLevel();
    upgrade->Update();
    EXPECT_EQ(nullptr, Area("B"));
    EXPECT_EQ(930, rena->GetNumPointsInPool());
    EXPECT_EQ(level + 70, rena->GetNumPointsInLevel());
    Structure* s = infra->GetTerrain()->TileAt(GridCoordinate(0, 2)).GetStructure();
    ASSERT_TRUE(s);
    ReNaConsumer* successor = static_cast<ReNaConsumer*>(s);
    EXPECT_STREQ("rena01_01", successor->GetResourceName().Get());
    EXPECT_EQ(100, successor->GetNumConsumedPoints());
    EXPECT_EQ(Structure::Build, successor->GetState());
    EXPECT_TRUE(registry->BuildingRegistered(successor));
    for (int z = 0; z <= 1; z++) {
        for (int x = 2; x <= 3; x++) EXPECT_EQ(s, infra->GetTerrain()->TileAt(GridCoordinate(z, x)).GetStructure());
    }
    // The neighbours were counted again around the new area.
    EXPECT_EQ(2, Area("G")->GetNumNeighbors());
}
