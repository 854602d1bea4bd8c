//------------------------------------------------------------------------------
//  The fire departments' shared sweep of a day's production pass: the same
//  fire points and fires as each department walking every building.
//------------------------------------------------------------------------------
#include "scholix/kindsfixture.h"
#include "scholix/buildings/firedepartment.h"
#include <vector>

// Two working departments 400 apart. A fire that the first puts out is no
// fire for the second; a building in range of either, including one at the
// edge of the range across a cell of the sweep's grid, is kept from fire;
// one just beyond both ranges keeps its points.
TEST_F(KindsTest, TheFireSweepEndsAsEachDepartmentInTurn)
{
    std::vector<FireDepartment*> departments;
    for (float x : {-0.5f, 400.0f}) {
        FireDepartment* fd = static_cast<FireDepartment*>(Make("firedepartment", x < 0.0f ? "fd1" : "fd2"));
        fd->AddIncomingProduct(Of(Workers, 1));
        fd->SetStockInQuantity(Workers, 1);
        fd->SetPosition(vector3(x, 0.0f, 0.0f));
        fd->SetState(Structure::Working);
        registry->RegisterBuilding(fd);
        departments.push_back(fd);
    }
    struct {
        const char* name;
        float x;
        float z;
        bool burning;
        int points;
        int expected;
    } buildings[] = {
        {"burning", 5000.0f, 0.0f, true, 2500, 500},  {"ember", 5000.0f, 5000.0f, true, 700, 0},
        {"edge", 149.5f, 0.0f, false, 30, 0},         {"beyond", 149.52f, 0.0f, false, 30, 30},
        {"west", -150.5f, 0.0f, false, 30, 0},        {"second", 250.0f, 0.0f, false, 30, 0},
        {"north", 400.0f, -150.0f, false, 30, 0},      {"far", 200.0f, 300.0f, false, 30, 30},
        {"cold", 0.0f, 0.0f, false, 0, 0},
    };
    std::vector<Building*> list;
    for (const auto& c : buildings) {
        Building* b = Make("consumer", c.name);
        b->SetFootprint(1, 1);
        b->SetPosition(vector3(c.x, 0.0f, c.z));
        b->SetState(Structure::Idle);
        registry->RegisterBuilding(b);
        list.push_back(b);
    }
    for (bool sweep : {false, true}) {
        SCOPED_TRACE(sweep ? "sweep" : "each in turn");
        for (size_t i = 0; i < list.size(); i++) {
            list[i]->SetFirePoints(buildings[i].points, buildings[i].burning, GameTimeStamp());
        }
        for (FireDepartment* fd : departments) fd->SetFirePoints(0);
        if (sweep) {
            FireDepartment::Sweep fires;
            for (FireDepartment* fd : departments) fd->ProduceProducts();
        } else {
            for (FireDepartment* fd : departments) fd->ProduceProducts();
        }
        for (size_t i = 0; i < list.size(); i++) {
            EXPECT_EQ(buildings[i].expected, list[i]->GetFirePoints()) << buildings[i].name;
            EXPECT_EQ(buildings[i].expected > 0 && buildings[i].burning, list[i]->Burning()) << buildings[i].name;
        }
    }
}

// The sweep skips its search for fires while the count of burning buildings
// is 0, so the count follows every fire: one that starts twice counts once,
// one put out or burnt with its building no longer counts. The sweep still
// finds a fire after others went out.
TEST_F(KindsTest, TheBurningCountFollowsEveryFire)
{
    const int before = Building::CountBurning();
    Building* a = Make("consumer", "a");
    Building* b = Make("consumer", "b");
    a->SetFootprint(1, 1);
    a->SetState(Structure::Idle);
    registry->RegisterBuilding(a);
    a->SetFirePoints(2500, true, GameTimeStamp());
    a->SetFirePoints(2500, true, GameTimeStamp());
    b->SetFirePoints(100, true, GameTimeStamp());
    EXPECT_EQ(before + 2, Building::CountBurning());
    b->SetFirePoints(0);
    b->SetFirePoints(0);
    EXPECT_EQ(before + 1, Building::CountBurning());
    b->SetFirePoints(100, true, GameTimeStamp());
    b->Release();
    EXPECT_EQ(before + 1, Building::CountBurning());

    FireDepartment* fd = static_cast<FireDepartment*>(Make("firedepartment", "fd"));
    fd->SetState(Structure::Working);
    registry->RegisterBuilding(fd);
    {
        FireDepartment::Sweep fires;
        fd->ProduceProducts();
    }
    EXPECT_EQ(1500, a->GetFirePoints());
    a->SetFirePoints(0);
    EXPECT_EQ(before, Building::CountBurning());
}
