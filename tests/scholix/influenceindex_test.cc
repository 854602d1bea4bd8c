//------------------------------------------------------------------------------
//  Influences found through the registry's spatial index, and recomputed
//  only where the index marks a change, against sums over the registry's
//  whole lists, bit for bit: a generated town of a few hundred buildings
//  under random moves, state changes, new reaches, removals and new
//  buildings, and the reaches the grid cannot bound.
//------------------------------------------------------------------------------
#include "scholix/buildingfixture.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/waterprovider.h"
#include "base/xtypes.h"
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sums as the registry's lists define them.
float BruteProductivity(StructureRegistry* registry, Building* self)
{
    float sum = 0.0f;
    for (int s : {Structure::Dumb, Structure::Idle, Structure::Working}) {
        for (int i = 0; i < registry->CountBuildingsByState(s); i++) {
            Building* other = registry->GetBuildingByState(s, i);
            const float influence = other->GetProductivityInfluence();
            const float r = other->GetProductivityInfluenceRange();
            if (0.0f == influence || 0.0f == r) continue;
            const float d = (self->GetPosition() - other->GetPosition()).Length();
            const float w = (r - d) / r;
            if (w > 0.0f) sum += w * influence;
        }
    }
    return sum;
}

int BruteLivingQuality(StructureRegistry* registry, Building* self)
{
    int sum = 0;
    for (int s : {Structure::Idle, Structure::Working, Structure::Dumb}) {
        for (int i = 0; i < registry->CountBuildingsByState(s); i++) {
            Building* other = registry->GetBuildingByState(s, i);
            const float d = (self->GetPosition() - other->GetPosition()).Length();
            if (other->GetLivingQualityInfluenceRange() > d) sum += other->GetLivingQualityInfluence();
        }
    }
    return sum;
}

float BruteWater(StructureRegistry* registry, WaterProvider* self)
{
    float sum = 0.0f;
    for (int i = 0; i < registry->CountBuildingsByClass(self->GetClass()); i++) {
        WaterProvider* other = static_cast<WaterProvider*>(registry->GetBuildingByClass(self->GetClass(), i));
        if (other == self) continue;
        const float r = other->GetWaterProducerInfluenceRange();
        if (r <= 0.0f) continue;
        const float d = (self->GetPosition() - other->GetPosition()).Length();
        const float w = (r - d) / r;
        if (w > 0.0f) sum += other->GetWaterProducerInfluenceValue() * w;
    }
    return sum;
}

bool SameBits(float a, float b)
{
    return 0 == memcmp(&a, &b, sizeof(a));
}

class InfluenceIndexTest : public BuildingTest {
protected:
    int Draw(int n) { return x_rand() % n; }
    float Between(float lo, float hi) { return lo + (hi - lo) * (float)x_rand() / 32767.0f; }

    // Places, reaches and states drawn from the seeded generator: a town
    // about 240 units across (a few neighbours in reach of each), most buildings reaching nothing.
    void Shuffle(Building* b)
    {
        b->SetPosition(vector3(Between(-120.0f, 120.0f), Between(0.0f, 5.0f), Between(-120.0f, 120.0f)));
        const bool productive = Draw(4) == 0;
        b->SetProductivityInfluence(productive ? Between(-0.5f, 0.5f) : 0.0f);
        b->SetProductivityInfluenceRange(productive ? Between(0.0f, 90.0f) : 0.0f);
        const bool living = Draw(3) == 0;
        b->SetLivingQualityInfluence(living ? Draw(7) - 3 : 0);
        b->SetLivingQualityInfluenceRange(living ? Between(0.0f, 90.0f) : 0.0f);
        if (WaterProvider* w = dynamic_cast<WaterProvider*>(b)) {
            w->SetWaterProducerInfluence(Between(-0.5f, 0.1f));
            w->SetWaterProducerInfluenceRange(Draw(5) ? Between(0.0f, 90.0f) : 0.0f);
        }
        static const int states[] = {Structure::Build, Structure::Idle, Structure::Working, Structure::Dumb,
                                     Structure::TearDown};
        b->SetState(states[Draw(5)]);
    }

    Building* Add()
    {
        static const char* const classes[] = {"consumer", "residence", "waterprovider", "farm"};
        const std::string name = "b" + std::to_string(next++);
        Building* b = Make(classes[Draw(4)], name.c_str());
        registry->RegisterBuilding(b);
        Shuffle(b);
        town.push_back(b);
        return b;
    }

    // The buildings the index marks as changed are recomputed, as the
    // infrastructure does; then every building is compared with the sums
    // over the whole lists.
    void ExpectTheSameSums(const char* when)
    {
        InfluenceIndex& index = registry->GetInfluenceIndex();
        for (Building* b : town) {
            if (index.NeedsRecompute(b)) b->RecomputeInfluences();
        }
        index.ClearStale();
        int compared = 0;
        for (Building* b : town) {
            SCOPED_TRACE(std::string(when) + " " + b->GetName());
            if (WaterProvider* w = dynamic_cast<WaterProvider*>(b)) {
                ASSERT_TRUE(SameBits(BruteWater(registry, w), w->GetWaterProducerInfluence()));
                ASSERT_TRUE(SameBits(BruteProductivity(registry, b), w->GetBuildingInfluence()));
            } else {
                ASSERT_TRUE(SameBits(BruteProductivity(registry, b), b->GetInfluenceProductivity()));
            }
            Residence* r = dynamic_cast<Residence*>(b);
            const int state = b->GetState();
            if (r && (Structure::Idle == state || Structure::Working == state)) {
                ASSERT_EQ(BruteLivingQuality(registry, b) + gm->GetResidenceQuality(), r->GetLivingQuality());
            }
            compared++;
        }
        EXPECT_EQ((int)town.size(), compared);
    }

    std::vector<Building*> town;
    int next = 0;
};

}

TEST_F(InfluenceIndexTest, ARandomTownSumsAsTheWholeListsDo)
{
    x_srand(4711);
    for (int i = 0; i < 300; i++) Add();
    ExpectTheSameSums("placed");

    for (int round = 0; round < 6; round++) {
        // Moves, new reaches and states, removals and new buildings; the
        // removed ones leave the registry and the object tree.
        for (int k = 0; k < 60; k++) {
            Building* b = town[Draw((int)town.size())];
            switch (Draw(4)) {
            case 0: b->SetPosition(b->GetPosition() + vector3(Between(-30.0f, 30.0f), 0.0f, Between(-30.0f, 30.0f)));
                    break;
            case 1: b->SetState(Draw(2) ? Structure::Working : Structure::Idle); break;
            case 2: Shuffle(b); break;
            default: b->SetProductivityInfluenceRange(Between(0.0f, 120.0f)); break;
            }
        }
        for (int k = 0; k < 20; k++) {
            const int at = Draw((int)town.size());
            registry->UnregisterBuilding(town[at]);
            town[at]->Release();
            town.erase(town.begin() + at);
        }
        for (int k = 0; k < 20; k++) Add();
        ExpectTheSameSums(("round " + std::to_string(round)).c_str());
    }
}

// A negative productivity range reaches every distance, an infinite
// living-quality range every building; the sums walk the whole lists then,
// and find the neighbours by place again once those buildings are gone.
// Finite ranges wider than any town look at every bucket.
TEST_F(InfluenceIndexTest, ReachesWithoutBoundsAreSummedOverTheWholeTown)
{
    x_srand(99);
    for (int i = 0; i < 80; i++) Add();
    struct {
        const char* what;
        float productivityRange;
        float livingRange;
    } cases[] = {
        {"negative productivity range", -25.0f, 0.0f},
        {"infinite living-quality range", 0.0f, INFINITY},
        {"infinite productivity range adds nothing", INFINITY, 0.0f},
        {"ranges wider than any town", 1.0e30f, 3.0e38f},
    };
    for (const auto& c : cases) {
        Building* odd = Add();
        odd->SetState(Structure::Working);
        odd->SetProductivityInfluence(0.25f);
        odd->SetProductivityInfluenceRange(c.productivityRange);
        odd->SetLivingQualityInfluence(2);
        odd->SetLivingQualityInfluenceRange(c.livingRange);
        ExpectTheSameSums(c.what);
        registry->UnregisterBuilding(odd);
        odd->Release();
        town.pop_back();
        ExpectTheSameSums((std::string(c.what) + " removed").c_str());
    }
}

// A building released without leaving the registry (a town torn down)
// leaves the index too: later sums do not read it.
TEST_F(InfluenceIndexTest, AReleasedBuildingLeavesTheIndex)
{
    Building* a = Make("consumer", "a");
    Building* b = Make("consumer", "b");
    for (Building* x : {a, b}) {
        registry->RegisterBuilding(x);
        x->SetState(Structure::Working);
        x->SetProductivityInfluence(0.5f);
        x->SetProductivityInfluenceRange(20.0f);
    }
    EXPECT_TRUE(registry->GetInfluenceIndex().Contains(b));
    b->Release();
    EXPECT_FALSE(registry->GetInfluenceIndex().Contains(b));
}
