//------------------------------------------------------------------------------
//  The population's totals: living space, workplaces and workers of the
//  idle and working buildings, the people recounted from the residences
//  after a load, and the script commands that read them; the target, the
//  people moving in and out, the update day and the employment messages.
//------------------------------------------------------------------------------
#include "scholix/tickfixture.h"
#include "scholix/buildings/structurespecialization.h"
#include <gtest/gtest.h>
#include <functional>

TEST_F(TickTest, ThePopulationCountsIdleAndWorkingBuildings)
{
    Residence* working = static_cast<Residence*>(Make("wohnhaus_01", "a", "working", 0, 0, 1, 1));
    Residence* idle = static_cast<Residence*>(Make("wohnhaus_02", "b", "idle", 0, 2, 1, 3));
    Residence* building = static_cast<Residence*>(Make("wohnhaus_01", "c", "build", 0, 4, 1, 5));
    Building* farm = Make("farm_getreide", "farm", "working", 4, 0, 6, 2);
    Building* dumb = Make("farm_getreide", "dumb", "dumb", 4, 3, 6, 5);
    working->SetResidentCount(7);
    idle->SetResidentCount(20);
    building->SetResidentCount(3);
    farm->SetStockInQuantity(Workers, 3);
    dumb->SetStockInQuantity(Workers, 2);

    population->RecountAfterLoad();
    // People in every residence; space and workplaces of the idle and
    // working ones only.
    EXPECT_EQ(30, population->GetNumPeopleInTown());
    EXPECT_EQ(10 + 20, population->GetNumLivingSpaceInTown());
    EXPECT_EQ(4, population->GetNumWorkplacesInTown());
    EXPECT_EQ(3, population->GetNumWorkersInTown());

    farm->SetState(Structure::Idle);
    working->SetState(Structure::Dumb);
    population->Trigger();
    EXPECT_EQ(20, population->GetNumLivingSpaceInTown());
    EXPECT_EQ(30, population->GetNumPeopleInTown());

    std::string r;
    for (const auto& [cmd, expected] : {std::pair<const char*, const char*>{"getnumpeopleintown", "30"},
                                        {"getnumlivingspaceintown", "20"},
                                        {"getnumworkplacesintown", "4"},
                                        {"getnumworkersintown", "3"}}) {
        ASSERT_TRUE(Tcl(std::string("/game/game/population.") + cmd, &r)) << cmd;
        EXPECT_EQ(expected, r) << cmd;
    }

    // A building with more workers than it needs is a broken invariant.
    farm->SetIncomingProductQuantity(Workers, 4);
    farm->SetStockInQuantity(Workers, 5);
    X_EXPECT_FATAL(population->CountBuildings(), "building->CountWorkersNeeded\\(\\) >= building->CountWorkers\\(\\)");
}

// A working residence of the template whose living space is the given
// number of places.
static Residence* WithSpace(Building* b, int places)
{
    Product space(0);
    space.SetQuantity(places);
    b->SetOutgoingProduct(space);
    return static_cast<Residence*>(b);
}

TEST_F(TickTest, TheTargetMovesTowardsTheWantedPeopleByOneStep)
{
    // The people are recounted from the residences, none of them moved in
    // by a distribution, so the workplace share counts as 1 and the wage
    // alone sets the factor: (wage / standard + 1) / 2.
    Residence* home = WithSpace(Make("wohnhaus_01", "a", "working", 0, 0, 1, 1), 1000);
    const int standard = gm->GetStandardWage();
    ASSERT_GT(standard, 0);
    struct Case {
        int people, previousTarget, wage, target;
    } cases[] = {
        {100, 100, standard, 100},     // factor 1: the town keeps its size
        {10, 10, 2 * standard, 12},    // factor 1.5: wants 15, step raised to 2
        {200, 200, 0, 190},            // factor 0.5: wants 100, step 5 % of 200
        {49, 49, 2 * standard, 54},    // below 50 the share doubles: step 5
        {0, 0, standard, 1},           // an empty town still wants one person
        {100, 0, standard, 105},       // the step limits the change of the target
    };
    for (const Case& c : cases) {
        population->EmptyResidences();
        home->SetResidentCount(c.people);
        population->SetTargetPeople(0);
        population->RecountAfterLoad();
        population->SetTargetPeople(c.previousTarget);
        gm->SetCurrentWage(c.wage);
        population->UpdateTargetPopulation();
        EXPECT_EQ(c.target, population->GetTargetPeople()) << c.people << " people, wage " << c.wage;
    }
}

// A saved game restores the target before the recount: its people were
// distributed, so they stay counted and the workplace share is the real one.
TEST_F(TickTest, ARestoredTargetKeepsTheTownCounted)
{
    Residence* home = WithSpace(Make("wohnhaus_01", "a", "working", 0, 0, 1, 1), 100);
    home->SetResidentCount(20);
    population->SetTargetPeople(20);
    population->RecountAfterLoad();
    population->Trigger();
    EXPECT_EQ(20, population->GetNumPeopleInTown());
    EXPECT_EQ(20, home->GetResidentCount());
    // No workplaces for 20 people: the share is 0, so at the standard wage
    // the town wants half its size and shrinks by a step.
    gm->SetCurrentWage(gm->GetStandardWage());
    population->UpdateTargetPopulation();
    EXPECT_EQ(18, population->GetTargetPeople());
}

TEST_F(TickTest, PeopleMoveIntoTheBestResidencesInTurnAndOutOfTheWorst)
{
    Residence* a = WithSpace(Make("wohnhaus_01", "a", "working", 0, 0, 1, 1), 3);
    Residence* b = WithSpace(Make("wohnhaus_01", "b", "working", 0, 4, 1, 5), 3);
    Residence* building = WithSpace(Make("wohnhaus_01", "c", "build", 0, 8, 1, 9), 3);
    ASSERT_EQ(a->GetLivingQuality(), b->GetLivingQuality());

    // Nothing moves while there is no target.
    population->Trigger();
    EXPECT_EQ(0, population->GetNumPeopleInTown());

    population->SetTargetPeople(4);
    EXPECT_EQ(4, population->DistributePeople());
    EXPECT_EQ(2, a->GetResidentCount());
    EXPECT_EQ(2, b->GetResidentCount());
    EXPECT_EQ(0, building->GetResidentCount());

    // More people than places: the residences fill, the rest waits.
    population->SetTargetPeople(9);
    EXPECT_EQ(6, population->DistributePeople());
    EXPECT_EQ(3, a->GetResidentCount());
    EXPECT_EQ(3, b->GetResidentCount());

    population->SetTargetPeople(2);
    EXPECT_EQ(2, population->DistributePeople());
    EXPECT_EQ(2, a->GetResidentCount() + b->GetResidentCount());
    EXPECT_EQ(2, population->GetNumPeopleInResidences());

    population->EmptyResidences();
    EXPECT_EQ(0, a->GetResidentCount() + b->GetResidentCount());
    EXPECT_EQ(0, population->GetNumPeopleInTown());
}

TEST_F(TickTest, TheBetterResidenceFillsFirstAndEmptiesLast)
{
    Residence* a = WithSpace(Make("wohnhaus_01", "a", "working", 0, 0, 1, 1), 3);
    Residence* b = WithSpace(Make("wohnhaus_01", "b", "working", 0, 4, 1, 5), 3);
    Residence* better = WithSpace(Make("wohnhaus_01", "c", "working", 0, 8, 1, 9), 3);
    better->SetLivingQualityInfluence(better->GetLivingQualityInfluence() + 5);
    better->SetLivingQualityInfluenceRange(0.5f);
    better->UpdateLivingQuality();
    ASSERT_EQ(a->GetLivingQuality(), b->GetLivingQuality());
    ASSERT_GT(better->GetLivingQuality(), a->GetLivingQuality());

    population->SetTargetPeople(4);
    EXPECT_EQ(4, population->DistributePeople());
    EXPECT_EQ(3, better->GetResidentCount());
    EXPECT_EQ(1, a->GetResidentCount() + b->GetResidentCount());

    population->SetTargetPeople(2);
    EXPECT_EQ(2, population->DistributePeople());
    EXPECT_EQ(2, better->GetResidentCount());
    EXPECT_EQ(0, a->GetResidentCount() + b->GetResidentCount());
}

TEST_F(TickTest, ADomicileTakesOnePersonPerDistribution)
{
    Residence* domicile = WithSpace(Make("wohnhaus_01", "d", "working", 0, 0, 1, 1), 3);
    domicile->SetSpecialization(StructureSpecialization::FromString(xString("Domizil")));
    Residence* other = WithSpace(Make("wohnhaus_01", "o", "working", 0, 4, 1, 5), 3);
    population->SetTargetPeople(5);
    EXPECT_EQ(4, population->DistributePeople());
    EXPECT_EQ(1, domicile->GetResidentCount());
    EXPECT_EQ(3, other->GetResidentCount());
    EXPECT_EQ(5, population->DistributePeople());
    EXPECT_EQ(2, domicile->GetResidentCount());
}

TEST_F(TickTest, AnUpdateDayEmptiesAndRefillsTheResidences)
{
    Residence* home = WithSpace(Make("wohnhaus_01", "a", "working", 0, 0, 1, 1), 100);
    home->SetResidentCount(20);
    population->RecountAfterLoad();
    population->SetUpdateDays(3);
    gm->SetCurrentWage(gm->GetStandardWage());
    population->OnNewDay(1);
    population->OnNewDay(2);
    EXPECT_EQ(0, population->GetTargetPeople());
    EXPECT_EQ(2, population->GetDayCount());
    population->OnNewDay(3);
    EXPECT_EQ(0, population->GetDayCount());
    // 20 people at factor 1 against a target of 0: one step of 2 up.
    EXPECT_EQ(22, population->GetTargetPeople());
    EXPECT_EQ(22, home->GetResidentCount());
    EXPECT_EQ(22, population->GetNumPeopleInTown());
}

TEST_F(TickTest, TheEmploymentMessagesFollowTheWorkersAndTheWage)
{
    const int standard = gm->GetStandardWage();
    const char* urgent = "Wir brauchen dringend mehr Arbeitskr\xe4" "fte!";
    const char* wages = "Unsere L\xf6hne liegen unter dem Tarif, wir sollten die L\xf6hne unserer Arbeiter wirklich "
                        "erh\xf6hen!";
    gm->SetCurrentWage(standard - 2);
    population->OnNewMonth(3);
    EXPECT_TRUE(Messages().empty());

    // No workers at all: urgent, and the wage two below the standard warns.
    population->OnNewMonth(6);
    EXPECT_EQ((std::vector<std::string>{urgent, wages}), Messages());
    EXPECT_EQ((std::vector<int>{2, 2}), MessageTypes());

    Building* farm = Make("farm_getreide", "farm", "working", 4, 0, 6, 2);
    const int needed = farm->CountWorkersNeeded();
    ASSERT_GT(needed, 0);
    farm->SetStockInQuantity(Workers, needed);
    population->CountBuildings();
    gm->SetCurrentWage(standard - 1);
    population->OnNewMonth(12);
    EXPECT_EQ((std::vector<std::string>{urgent, wages, "Gl\xfc" "ckwunsch, wir haben Vollbesch\xe4" "ftigung erreicht!"}),
              Messages());
    EXPECT_EQ((std::vector<int>{2, 2, 0}), MessageTypes());
    population->OnNewMonth(6);
    EXPECT_EQ(3u, Messages().size()) << "full employment is reported once";
}

TEST_F(TickTest, TheNewYearComparesTheWorkersWithLastYear)
{
    Building* farm = Make("farm_getreide", "farm", "working", 4, 0, 6, 2);
    ASSERT_GE(farm->CountWorkersNeeded(), 4);
    population->CountBuildings();
    population->OnNewYear();  // the first year only records: no workers
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0, population->GetWorkersLastYear());

    farm->SetStockInQuantity(Workers, 3);
    population->CountBuildings();
    population->OnNewYear();
    EXPECT_EQ((std::vector<std::string>{"Unsere Betriebe sind sehr beliebt. Wir konnten 3 neue Arbeiter einstellen!"}),
              Messages());
    EXPECT_EQ((std::vector<int>{0}), MessageTypes());

    // 3 to 2 is two thirds: they run away. 2 to 2 says nothing.
    farm->SetStockInQuantity(Workers, 2);
    population->CountBuildings();
    population->OnNewYear();
    population->OnNewYear();
    ASSERT_EQ(2u, Messages().size());
    EXPECT_EQ("Unsere Arbeiter laufen davon! Wir m\xfcssen die Arbeitsbedingungen verbessern.", Messages()[1]);
    EXPECT_EQ(2, MessageTypes()[1]);
}

// Frames that change nothing reuse the last totals and distribution; every
// kind of change between two frames shows in the next one.
TEST_F(TickTest, EachFrameSeesWhatChangedSinceTheLast)
{
    Residence* home = WithSpace(Make("wohnhaus_01", "a", "working", 0, 0, 1, 1), 3);
    Building* farm = Make("farm_getreide", "farm", "working", 4, 0, 6, 2);
    farm->SetStockInQuantity(Workers, 1);
    population->SetTargetPeople(5);
    population->Trigger();
    population->Trigger();
    EXPECT_EQ(3, population->GetNumPeopleInTown());
    EXPECT_EQ(3, population->GetNumLivingSpaceInTown());
    EXPECT_EQ(1, population->GetNumWorkersInTown());

    struct Case {
        const char* what;
        std::function<void()> change;
        int people, space, workplaces, workers;
    } cases[] = {
        {"workers arrive", [&] { farm->SetStockInQuantity(Workers, 2); }, 3, 3, 4, 2},
        {"fewer workplaces", [&] { farm->SetIncomingProductQuantity(Workers, 2); }, 3, 3, 2, 2},
        {"the day's supply ends", [&] { farm->DailyUpdate(); }, 3, 3, 2, 0},
        {"more living space", [&] { WithSpace(home, 5); }, 5, 5, 2, 0},
        {"the farm stops", [&] { farm->SetState(Structure::Dumb); }, 5, 5, 0, 0},
        {"a new residence", [&] { WithSpace(Make("wohnhaus_01", "b", "working", 0, 4, 1, 5), 4); }, 5, 9, 0, 0},
        {"residents set by hand, a higher target", [&] { home->SetResidentCount(1); population->SetTargetPeople(9); }, 9, 9, 0, 0},
    };
    for (const Case& c : cases) {
        c.change();
        population->Trigger();
        EXPECT_EQ(c.people, population->GetNumPeopleInTown()) << c.what;
        EXPECT_EQ(c.space, population->GetNumLivingSpaceInTown()) << c.what;
        EXPECT_EQ(c.workplaces, population->GetNumWorkplacesInTown()) << c.what;
        EXPECT_EQ(c.workers, population->GetNumWorkersInTown()) << c.what;
    }
}
