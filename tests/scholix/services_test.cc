//------------------------------------------------------------------------------
//  Residences, water providers, fire departments and research
//  establishments: workers provided, living quality, ground and
//  neighbourhood of water, fire fighting, research areas.
//------------------------------------------------------------------------------
#include "scholix/kindsfixture.h"
#include "scholix/buildings/firedepartment.h"
#include "scholix/economy/knowledge.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/researchestablishment.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/waterprovider.h"
#include "support/xtestsupport.h"
#include <functional>

TEST_F(KindsTest, AResidenceProvidesWorkersByResidentsAndProductivity)
{
    Residence* home = static_cast<Residence*>(Make("residence", "home"));
    home->SetOutgoingProduct(Of(Workers, 8));
    EXPECT_EQ(0, home->ComputeProvidedAmount());
    home->SetResidentCount(5);
    // Free space is the 8 of the Workers product minus the 5 residents, so living space comes from
    // the outgoing product's amount.
    EXPECT_EQ(3, home->GetFreeSpace());
    struct {
        float productivity;
        int provided;
    } cases[] = {{0.1f, 1}, {0.9f, 5}, {2.0f, 5}, {0.0f, 1}};
    // The expected amounts never exceed the 5 residents and never fall below 1 while anyone lives
    // there: 0.1 and even 0.0 give 1, while 0.9 and 2.0 both give all 5.
    for (const auto& c : cases) {
        home->SetGroundProductivity(c.productivity);
        EXPECT_EQ(c.provided, home->ComputeProvidedAmount()) << c.productivity;
    }
    home->SetGroundProductivity(1.0f);
    // At productivity 1.0, producing puts all 5 workers into the out stock and returns that same
    // count.
    EXPECT_EQ(5, home->ProduceProducts());
    EXPECT_EQ(5, home->GetStockOut().GetQuantity());

    std::string r;
    // The script command refuses 9 because it exceeds the living space of 8, returns the error
    // text in r and leaves the count at 5, whereas the direct setter treats the same value as a
    // fatal precondition.
    EXPECT_FALSE(Tcl("/game/b/home.setresidentcount 9", &r));
    EXPECT_NE(std::string::npos, r.find("resident count 9 is outside")) << r;
    EXPECT_EQ(5, home->GetResidentCount());
    X_EXPECT_FATAL(home->SetResidentCount(9), "v <= GetLivingSpace\\(\\)");
    // Once the outgoing product is Power rather than Workers, living space has no meaning: the
    // script getter fails and the C++ getter is fatal.
    home->SetOutgoingProduct(Of(Power, 8));
    EXPECT_FALSE(Tcl("/game/b/home.getlivingspace", &r));
    X_EXPECT_FATAL(home->GetLivingSpace(), "WorkerType");
}

TEST_F(KindsTest, LivingQualityCountsInfluencesInRangeAndItsOwnOnce)
{
    Residence* home = static_cast<Residence*>(Make("residence", "home"));
    home->SetOutgoingProduct(Of(Workers, 4));
    // The residence's own influence is 2 with range 1.0; the neighbours below lie along the x axis
    // at the distances given, the residence itself at the origin.
    home->SetLivingQualityInfluence(2);
    home->SetLivingQualityInfluenceRange(1.0f);
    struct {
        const char* name;
        int state;
        float x;
        int influence;
        float range;
    } others[] = {
        {"park", Structure::Working, 3.0f, 3, 3.5f},    // in range
        {"mill", Structure::Idle, 3.0f, -1, 3.0f},      // range equals distance
        {"ruin", Structure::Dumb, 1.0f, -2, 2.0f},      // dumb counts
        {"site", Structure::Build, 0.0f, 9, 9.0f},      // under construction does not
    };
    for (const auto& o : others) {
        Building* b = Make("consumer", o.name);
        b->SetPosition(vector3(o.x, 0.0f, 0.0f));
        b->SetLivingQualityInfluence(o.influence);
        b->SetLivingQualityInfluenceRange(o.range);
        b->SetState(o.state);
        registry->RegisterBuilding(b);
    }
    // A preview that is not registered counts itself.
    home->UpdateLivingQuality();
    // The park (distance 3, range 3.5) adds 3 and the dumb ruin (distance 1, range 2) adds -2 on
    // top of the own 2. The idle mill at exactly its range 3.0 and the site under construction add
    // nothing, so an equal distance counts as out of range.
    EXPECT_EQ(2 + 3 - 2, home->GetLivingQuality());
    // Registered, the lists hold it: still once.
    home->SetState(Structure::Working);
    // Once registered, the residence sits in the registry's lists as well, yet the recompute still
    // yields 3, not 3 + 2.
    registry->RegisterBuilding(home);
    home->RecomputeInfluences();
    EXPECT_EQ(3, home->GetLivingQuality());
    // The bonus is added on top without another recompute: 3 + 4 = 7.
    gm->AddResidenceQuality(4);
    EXPECT_EQ(7, home->GetLivingQuality());
    // Only a working or idle residence recomputes.
    home->SetLivingQualityInfluence(10);
    // In the Dumb state the recompute keeps the old 7 although the own influence was raised to 10.
    home->SetState(Structure::Dumb);
    home->RecomputeInfluences();
    EXPECT_EQ(7, home->GetLivingQuality());
}

TEST_F(KindsTest, WaterProvidersFollowTheGroundAndCrowdEachOther)
{
    // Water across the whole area gives the provider on tile (4,4) a ground productivity of 1.5.
    SetGround(0, 0, 9, 9, Ground::Water);
    WaterProvider* a = static_cast<WaterProvider*>(Make("waterprovider", "a", 4, 4, 4, 4));
    EXPECT_FLOAT_EQ(1.5f, a->GetGroundProductivity());
    // With all ground turned to stone, OnGridAreaChanged reads the ground again, and the result is
    // raised to the lower limit 0.2 set just before.
    SetGround(0, 0, 9, 9, Ground::Stone);
    a->SetLowerGroundInfluenceLimit(0.2f);
    a->OnGridAreaChanged();
    EXPECT_FLOAT_EQ(0.2f, a->GetGroundProductivity());

    struct {
        float distance;
        float each;
    } cases[] = {{10.0f, -0.125f}, {20.0f, 0.0f}, {25.0f, 0.0f}, {0.0f, -0.25f}};
    // Both providers are Working and registered, so each is found as the other's neighbour.
    a->SetState(Structure::Working);
    registry->RegisterBuilding(a);
    WaterProvider* b = static_cast<WaterProvider*>(Make("waterprovider", "b", 4, 6, 4, 6));
    b->SetState(Structure::Working);
    registry->RegisterBuilding(b);
    // The expected crowding is the same for both and fits a straight fall from -0.25 at distance 0
    // to 0 at distance 20: at 10 it is -0.125, and at 20 or beyond it is 0.
    for (const auto& c : cases) {
        a->SetPosition(vector3(0.0f, 0.0f, 0.0f));
        b->SetPosition(vector3(c.distance, 0.0f, 0.0f));
        a->RecomputeInfluences();
        b->RecomputeInfluences();
        EXPECT_FLOAT_EQ(c.each, a->GetWaterProducerInfluence()) << c.distance;
        // The same value shows as a's water producer influence and as b's influence productivity,
        // while b's building influence stays 0.
        EXPECT_FLOAT_EQ(c.each, b->GetInfluenceProductivity()) << c.distance;
        EXPECT_FLOAT_EQ(0.0f, b->GetBuildingInfluence());
    }
}

TEST_F(KindsTest, AFireDepartmentFightsEveryFireAndProtectsItsRange)
{
    FireDepartment* fd = static_cast<FireDepartment*>(Make("firedepartment", "fd"));
    EXPECT_FLOAT_EQ(150.0f, fd->GetAuraRange());
    EXPECT_TRUE(fd->IsAuraVisible());
    // The department asks for 100 workers, and the stock is filled to exactly that.
    fd->AddIncomingProduct(Of(Workers, 100));
    fd->SetStockInQuantity(Workers, 100);
    fd->SetState(Structure::Working);
    registry->RegisterBuilding(fd);
    struct {
        const char* name;
        int rows;
        int columns;
        float distance;
        bool burning;
        int points;
    } buildings[] = {
        {"two", 2, 2, 5000.0f, true, 1000},     {"three", 3, 3, 5000.0f, true, 1000},
        {"forty", 5, 8, 5000.0f, true, 1000},   {"ember", 1, 1, 5000.0f, true, 10},
        {"edge", 1, 1, 150.0f, false, 3000},
        {"beyond", 1, 1, 150.01f, false, 3000},
    };
    // Burning buildings lose one tile's share of their points: 1000 - 1000/4 = 750, 1000 - 1000/9
    // = 889 with integer division, 1000 - 1000/40 = 975, and the one-tile ember drops from 10 to
    // 0. Non-burning buildings at distance 150, exactly the aura range, are cleared to 0, while
    // the one at 150.01 keeps its 3000.
    const int expected[] = {750, 889, 975, 0, 0, 3000};
    std::vector<Building*> list;
    for (const auto& c : buildings) {
        Building* b = Make("consumer", c.name, 0, 0, c.rows - 1, c.columns - 1);
        b->SetFootprint(c.rows, c.columns);
        b->SetPosition(vector3(c.distance, 0.0f, 0.0f));
        b->SetFirePoints(c.points, c.burning, GameTimeStamp());
        b->SetState(Structure::Idle);
        registry->RegisterBuilding(b);
        list.push_back(b);
    }
    // Short of workers it does nothing at all.
    fd->SetStockInQuantity(Workers, 99);
    // With 99 of the 100 workers it returns 0 and no building's fire points change.
    EXPECT_EQ(0, fd->ProduceProducts());
    for (size_t i = 0; i < list.size(); i++) EXPECT_EQ(buildings[i].points, list[i]->GetFirePoints()) << i;
    fd->SetStockInQuantity(Workers, 100);
    // Even when fully staffed it returns 0; its work shows only in the other buildings' fire
    // points.
    EXPECT_EQ(0, fd->ProduceProducts());
    for (size_t i = 0; i < list.size(); i++) EXPECT_EQ(expected[i], list[i]->GetFirePoints()) << buildings[i].name;
    // The first building still burns at 750 points, while the ember at 0 points no longer burns.
    EXPECT_TRUE(list[0]->Burning());
    EXPECT_FALSE(list[3]->Burning());
}

TEST_F(KindsTest, AResearchEstablishmentSavesItsAreaOnlyWhenSet)
{
    ResearchEstablishment* lab = static_cast<ResearchEstablishment*>(Make("researchestablishment", "lab"));
    // A new research establishment has priority 2 and reports InvalidType until an area is set.
    EXPECT_EQ(2, lab->GetPriority());
    std::string r;
    ASSERT_TRUE(Tcl("/game/b/lab.getresearcharea", &r));
    EXPECT_EQ("InvalidType", r);
    xtest::TempDir dir;
    // Saving before any area is set writes no setresearcharea line.
    ASSERT_TRUE(lab->SaveAs(dir.File("lab.x").c_str()));
    EXPECT_EQ(std::string::npos, xtest::ReadFile(dir.File("lab.x")).find("setresearcharea"));
    // An unknown area name is refused with an error; a known one such as Landwirtschaft maps to
    // Knowledge::Agriculture and is then saved in quotes.
    EXPECT_FALSE(Tcl("/game/b/lab.setresearcharea Alchemie", &r));
    EXPECT_NE(std::string::npos, r.find("unknown knowledge area 'Alchemie'")) << r;
    ASSERT_TRUE(Tcl("/game/b/lab.setresearcharea Landwirtschaft"));
    EXPECT_EQ(Knowledge::Agriculture, lab->GetResearchArea());
    ASSERT_TRUE(lab->SaveAs(dir.File("lab.x").c_str()));
    EXPECT_NE(std::string::npos, xtest::ReadFile(dir.File("lab.x")).find(".setresearcharea \"Landwirtschaft\"\n"));
}

TEST_F(KindsTest, KindsShowTheirOwnInfoTexts)
{
    Residence* home = static_cast<Residence*>(Make("residence", "home"));
    home->SetOutgoingProduct(Of(Workers, 8));
    home->SetResidentCount(5);
    home->SetLivingQualityInfluence(2);
    home->UpdateLivingQuality();
    home->ComputeProvidedAmount();
    FireDepartment* fd = static_cast<FireDepartment*>(Make("firedepartment", "fd"));
    fd->AddIncomingProduct(Of(Workers, 3));
    fd->AddIncomingProduct(Of(Power, 1));
    fd->AddIncomingProduct(Of(Water, 2));
    // Only 2 of the 3 needed workers are in stock.
    fd->SetStockInQuantity(Workers, 2);
    // The expected wage line says 60, the wage of 30 times the 2 workers in stock rather than the
    // 3 needed.
    gm->SetCurrentWage(30);
    Building* market = Make("market", "markt");
    vector4 color;
    struct {
        const char* what;
        std::function<xString()> text;
        const char* expected;
    } cases[] = {
        {"residence output", [&] { return home->GetOutputInfoLine(); },
         "* Liefert 5 Arbeiter\n* Bewohner 5/8\n* Wohnqualit\xe4t 0 (Bonus 2)\n"},
        {"low quality", [&] { home->SetReasonCode(Residence::LowLivingQuality); return home->GetDowngradeInfo(color); },
         "Wird zur\xfc" "ckgebaut\n * zu geringe Wohnqualit\xe4t"},
        {"few people", [&] { home->SetReasonCode(Residence::NotEnoughInhabitants); return home->GetDowngradeInfo(color); },
         "Wird zur\xfc" "ckgebaut\n * zu wenige Bewohner"},
        {"market", [&] { return static_cast<Market*>(market)->GetProductivityInfoLine(); },
         "* verkauft Produkte von H\xf6" "fen und Fabriken\n"},
        {"transport rate", [&] { return static_cast<Market*>(market)->GetTransportRateLine(); },
         "* Transportrate: 0\xA0%\n"},
        {"fire department", [&] {
             // The working info is cut at its needs line, so only the needs, wage and fire lines
             // are compared.
             xString t = fd->GetWorkingInfo(color);
             std::string s = t.Get();
             return xString(s.substr(s.find("* Ben")).c_str());
         },
         "* Ben\xf6tigt 3 Arbeiter, 1 Strom und 2 Wasser\n* Lohnkosten: 60\n"
         "* verhindert Br\xe4nde in der Umgebung\n* l\xf6scht Br\xe4nde\n"},
    };
    // The lambdas run in table order, so each downgrade case sees the reason code it set just
    // before its own call.
    for (const auto& c : cases) EXPECT_STREQ(c.expected, c.text().Get()) << c.what;
}
