//------------------------------------------------------------------------------
//  The town's figures in the statistics: buildings below the
//  infrastructure counted by exact class and state, streets and tracks,
//  money and renaturation; which calls store a snapshot, and the analysis
//  screen's display snapshot that stores and clears nothing.
//------------------------------------------------------------------------------
#include "scholix/kindsfixture.h"
#include "scholix/buildings/structurespecialization.h"
#include "locale/xlocaleserver.h"
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
int Spec(const char* key)
{
    return StructureSpecialization::FromString(xString(key));
}
}

class StatisticCountTest : public KindsTest {
protected:
    // A building of the class below the infrastructure's buildings node, in
    // the given state.
    Building* Place(const char* cls, const char* name, int state = Structure::Working)
    {
        std::string path = std::string("/game/game/infrastructure/buildings/") + name;
        Building* b = static_cast<Building*>(ks->New(cls, path.c_str()));
        b->SetTerrain(terrain);
        b->SetGridArea(GridCoordinate(4, 4), GridCoordinate(5, 5));
        if (Structure::Unplaced != state) b->SetStateAt(state, 0.0);
        return b;
    }
    void Lane(const char* cls, const char* node, int i)
    {
        std::string path = std::string("/game/game/infrastructure/") + node + "/p" + std::to_string(i);
        ASSERT_TRUE(ks->New(cls, path.c_str()));
    }
    // The attributes 3..16 of a snapshot.
    static std::vector<int> Counts(const StatisticSnapshot& s)
    {
        std::vector<int> v;
        for (int a = StatisticSnapshot::BuildingsCounted; a <= StatisticSnapshot::ContaminationSources; a++) {
            v.push_back(s.GetAttribute(a));
        }
        return v;
    }
};

TEST_F(StatisticCountTest, BuildingsCountByExactClassAndState)
{
    // A residence under construction counts; unplaced and wrecked ones do
    // not count at all.
    Place("residence", "building", Structure::Build);
    Place("residence", "unplaced", Structure::Unplaced);
    Place("residence", "wrecked", Structure::Wrecked);
    Place("farm", "farm");
    Place("producer", "bakery")->SetOutgoingProduct(Of(Bread, 1));
    Place("producer", "nursery")->SetOutgoingProduct(Of(ReNa, 1));
    Place("market", "market");
    Place("exporter", "harbour");
    Place("researchestablishment", "lab");
    Place("consumer", "school", Structure::Idle);
    // The specialization makes a power plant whatever the class, but only
    // when no earlier class matched.
    Place("provider", "wind")->SetSpecialization(Spec("Windkraftanlage"));
    Place("waterprovider", "plant")->SetSpecialization(Spec("EWerk"));
    Place("consumer", "consumerplant")->SetSpecialization(Spec("EWerk"));
    Place("waterprovider", "water")->SetSpecialization(Spec("Wasserwerk"));
    Place("firedepartment", "fire");
    // A provider of another kind is only a building counted.
    Place("provider", "tower")->SetSpecialization(Spec("Wasserturm"));
    // Contaminated areas count only as contamination; plain buildings and
    // renaturation areas not at all.
    Place("contermination", "mud1");
    Place("contermination", "mud2", Structure::Idle);
    Place("contermination", "mud3", Structure::Wrecked);
    Place("building", "plain");
    Place("renaconsumer", "rena");

    statistics->ComputeStatistics();
    //                      3   4  5  6  7  8  9 10 11 12 13 14 15 16
    const std::vector<int> want = {14, 1, 1, 1, 1, 2, 1, 2, 0, 0, 2, 1, 1, 2};
    EXPECT_EQ(want, Counts(statistics->GetCurrentSnapshot()));
}

TEST_F(StatisticCountTest, StreetsTracksMoneyAndRenaturation)
{
    for (int i = 0; i < 3; i++) Lane("street", "streets", i);
    for (int i = 0; i < 2; i++) Lane("track", "tracks", i);
    score->SetMoney(-1250);
    rena->SetMaxPoints(200);
    rena->AddPoints(49);
    rena->TakePoints(49);
    statistics->ComputeStatistics();
    const StatisticSnapshot& s = statistics->GetCurrentSnapshot();
    EXPECT_EQ(3, s.GetAttribute(StatisticSnapshot::Streets));
    EXPECT_EQ(2, s.GetAttribute(StatisticSnapshot::Tracks));
    EXPECT_EQ(0, s.GetAttribute(StatisticSnapshot::BuildingsCounted));
    EXPECT_EQ(-1250, s.GetAttribute(StatisticSnapshot::Money));
    EXPECT_EQ(25, s.GetAttribute(StatisticSnapshot::RenaPercentage));

    // A second count replaces the figures instead of adding to them.
    ks->Lookup("/game/game/infrastructure/streets/p0")->Release();
    statistics->ComputeStatistics();
    EXPECT_EQ(2, s.GetAttribute(StatisticSnapshot::Streets));

    // Something that is no building below the buildings node is a broken
    // world.
    ks->New("street", "/game/game/infrastructure/buildings/lost");
    X_EXPECT_FATAL(statistics->ComputeStatistics(), "IsA\\(buildingClass\\)");
}

TEST_F(StatisticCountTest, TheFirstFrameAndNewYearsStoreTheTown)
{
    // The town's people come from the population (none housed yet).
    ASSERT_TRUE(ks->New("population", "/game/game/population"));
    Place("residence", "home");
    score->SetMoney(500);
    statistics->AddWages(40);
    EXPECT_TRUE(statistics->Trigger());
    ASSERT_EQ(1, statistics->GetNumSnapshots());
    EXPECT_EQ(1, statistics->GetLastSnapshot().GetAttribute(StatisticSnapshot::Residences));
    EXPECT_EQ(500, statistics->GetLastSnapshot().GetAttribute(StatisticSnapshot::Money));
    EXPECT_EQ(40, statistics->GetLastSnapshot().GetAttribute(StatisticSnapshot::Wages));
    EXPECT_EQ(0, statistics->GetLastSnapshot().GetAttribute(StatisticSnapshot::PeopleInTown));

    Place("farm", "farm");
    score->SetMoney(700);
    statistics->OnNewYear();
    ASSERT_EQ(2, statistics->GetNumSnapshots());
    const StatisticSnapshot& year = statistics->GetLastSnapshot();
    EXPECT_EQ(2, year.GetAttribute(StatisticSnapshot::BuildingsCounted));
    EXPECT_EQ(1, year.GetAttribute(StatisticSnapshot::Farms));
    EXPECT_EQ(700, year.GetAttribute(StatisticSnapshot::Money));
    EXPECT_EQ(0, year.GetAttribute(StatisticSnapshot::Wages));
}

TEST_F(StatisticCountTest, TheAnalysisScreenStoresAndClearsNothing)
{
    EXPECT_TRUE(statistics->Trigger());
    Place("market", "market");
    score->SetMoney(300);
    statistics->AddSalesRevenue(90);
    statistics->AddSoldProduct(Of(Bread, 3));
    GameTimeStamp now;
    now.SetYear(1);
    now.SetMonth(5);
    now.SetDay(9);
    statistics->SetCurrentDate(now);
    const std::string before = statistics->GetCurrentSnapshot().ToString().Get();

    for (int visit = 0; visit < 3; visit++) {
        StatisticSnapshot shown = statistics->GetDisplaySnapshot();
        EXPECT_FALSE(statistics->Trigger());
        EXPECT_EQ(90, shown.GetAttribute(StatisticSnapshot::SalesRevenue));
        EXPECT_EQ(3, shown.GetSoldProduct(Bread).GetQuantity());
        EXPECT_EQ(1, shown.GetAttribute(StatisticSnapshot::MarketsAndExporters));
        EXPECT_EQ(300, shown.GetAttribute(StatisticSnapshot::Money));
        EXPECT_EQ(5, shown.GetDate().GetMonth());
        EXPECT_EQ(9, shown.GetDate().GetDay());
    }
    EXPECT_EQ(1, statistics->GetNumSnapshots());
    EXPECT_EQ(before, statistics->GetCurrentSnapshot().ToString().Get());

    // The year's snapshot still holds the whole period.
    statistics->AddSalesRevenue(10);
    statistics->OnNewYear();
    EXPECT_EQ(100, statistics->GetLastSnapshot().GetAttribute(StatisticSnapshot::SalesRevenue));
}

// The analysis names what it counts as making renaturation points by the
// name a pupil reads on the map: every shipped building it counts so bears
// that name, and the renaturation areas beside them are not among them.
TEST_F(StatisticCountTest, WhatTheAnalysisCallsGaertnereienAreTheBuildingsItCounts)
{
    const std::string named = xLocaleServer::Instance()->GetLocaleText("renaproducer");
    ASSERT_EQ("G\xe4rtnerei", named);
    xRoot* buildings = ks->New("xroot", "/game/game/infrastructure/buildings");
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(X_HOME_DIR) + "/data/buildings")) {
        files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    int bearing = 0, areas = 0;
    for (const std::string& path : files) {
        const std::string stem = std::filesystem::path(path).stem().string();
        ks->PushCwd(buildings);
        xRoot* loaded = ks->LoadAs(path.c_str(), stem.c_str());
        ks->PopCwd();
        ASSERT_TRUE(loaded) << path;
        if (!loaded->IsA(ks->FindClass("building"))) {
            loaded->Release();
            continue;
        }
        Building* b = static_cast<Building*>(loaded);
        b->SetTerrain(terrain);
        b->SetGridArea(GridCoordinate(4, 4), GridCoordinate(5, 5));
        b->SetStateAt(Structure::Working, 0.0);
        if (std::string(b->GetLocalizedName()).find(named) != std::string::npos) bearing++;
        if (b->IsA(ks->FindClass("renaconsumer"))) areas++;
    }
    ASSERT_GT(bearing, 0);
    ASSERT_GT(areas, 0);
    statistics->ComputeStatistics();
    EXPECT_EQ(bearing, statistics->GetCurrentSnapshot().GetAttribute(StatisticSnapshot::RenaProducers));
}
