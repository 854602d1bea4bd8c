//------------------------------------------------------------------------------
//  The population's totals: living space, workplaces and workers of the
//  idle and working buildings, the people recounted from the residences
//  after a load, and the script commands that read them.
//------------------------------------------------------------------------------
#include "scholix/tickfixture.h"
#include <gtest/gtest.h>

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
