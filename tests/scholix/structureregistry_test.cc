//------------------------------------------------------------------------------
//  The structure registry: filing by specialization, state, priority and
//  own class; state changes through the buildings; removals keeping order;
//  the fatal cases. A building joins its channels when it is built.
//------------------------------------------------------------------------------
#include "scholix/buildingfixture.h"
#include "scholix/buildings/consumer.h"
#include "scholix/buildings/structurespecialization.h"
#include "kernel/xenv.h"
#include "kernel/xkernelserver.h"
#include "support/xtestsupport.h"
#include <algorithm>
#include <string>
#include <vector>

// A consumer whose distribution priority the test chooses.
class PriorityConsumer : public Consumer {
public:
    int GetPriority() override { return this->priority; }
    int priority = 0;
};
X_IMPLEMENT_CLASS_NOCMDS(PriorityConsumer, "consumer");

class RegistryTest : public BuildingTest {
protected:
    void SetUp() override
    {
        BuildingTest::SetUp();
        X_ADD_MODULE(ks, PriorityConsumer, "prioritytestconsumer");
    }
    Building* Registered(const char* cls, const char* name, int state = Structure::Idle)
    {
        Building* b = Make(cls, name);
        b->SetState(state);
        registry->RegisterBuilding(b);
        return b;
    }
    std::vector<std::string> Names(int state)
    {
        std::vector<std::string> names;
        for (int i = 0; i < registry->CountBuildingsByState(state); i++) {
            names.push_back(registry->GetBuildingByState(state, i)->GetName());
        }
        return names;
    }
    xClass* Class(const char* name) { return ks->FindClass(name); }
};

// Priorities 0 and 5 are registered alternately. Higher priority comes first, and ties keep
// registration order, so the expected order is second, fourth, first, third.
TEST_F(RegistryTest, PrioritiesOrderDescendingInRegistrationOrder)
{
    const int priorities[] = {0, 5, 0, 5};
    const char* names[] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; i++) {
        // Make goes through the module name added in SetUp, so the cast to PriorityConsumer holds.
        PriorityConsumer* b = static_cast<PriorityConsumer*>(Make("prioritytestconsumer", names[i]));
        b->priority = priorities[i];
        registry->RegisterBuilding(b);
    }
    std::vector<std::string> order;
    for (int i = 0; i < registry->CountBuildingsByPriority(); i++) {
        order.push_back(registry->GetBuildingByPriority(i)->GetName());
    }
    EXPECT_EQ((std::vector<std::string>{"second", "fourth", "first", "third"}), order);
    // All four are filed under Unknown as well, the specialization these test consumers get.
    EXPECT_EQ(4, registry->CountBuildingsBySpecialization(StructureSpecialization::Unknown));
}

// Many buildings of a few priorities: each lands after every building of
// its priority or higher, as a stable sort by descending priority orders
// them.
TEST_F(RegistryTest, ManyPrioritiesKeepTheStableDescendingOrder)
{
    std::vector<std::pair<int, std::string>> expected;
    for (int i = 0; i < 60; i++) {
        const std::string name = "b" + std::to_string(i);
        PriorityConsumer* b = static_cast<PriorityConsumer*>(Make("prioritytestconsumer", name.c_str()));
        // The priority cycles 0, 3, 2, 1 (i = 1 gives 7 % 4 = 3, i = 2 gives 14 % 4 = 2). Each of
        // the four priorities therefore appears 15 times, interleaved, so every tie has many
        // members.
        b->priority = (i * 7) % 4;
        registry->RegisterBuilding(b);
        expected.emplace_back(b->priority, name);
    }
    // A stable sort with a strictly-greater comparator keeps registration order within each
    // priority, which makes it the oracle for the registry's order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
                         return a.first > b.first;
                     });
    ASSERT_EQ(60, registry->CountBuildingsByPriority());
    for (int i = 0; i < 60; i++) EXPECT_EQ(expected[i].second, registry->GetBuildingByPriority(i)->GetName()) << i;
}

TEST_F(RegistryTest, BuildingsAreFiledUnderTheirOwnClassOnly)
{
    Building* school = Registered("consumer", "school");
    Registered("producer", "bakery");
    Building* tree = Registered("building", "tree");
    // Only the building made directly as "building" is counted under that class. The consumer and
    // producer are not counted there.
    EXPECT_EQ(1, registry->CountBuildingsByClass(Class("building")));
    EXPECT_EQ(tree, registry->GetBuildingByClass(Class("building"), 0));
    EXPECT_EQ(1, registry->CountBuildingsByClass(Class("consumer")));
    EXPECT_EQ(0, registry->CountBuildingsByClass(Class("provider")));
    // A class that was never filed gives a count of 0 and a null building instead of a fatal
    // error.
    EXPECT_EQ(nullptr, registry->GetBuildingByClass(Class("provider"), 0));

    // The class stays listed with an empty list.
    registry->UnregisterBuilding(school);
    EXPECT_FALSE(registry->BuildingRegistered(school));
    EXPECT_EQ(0, registry->CountBuildingsByClass(Class("consumer")));
    X_EXPECT_FATAL(registry->GetBuildingByClass(Class("consumer"), 0),
                   "i >= 0 && i < this->buildingsByClass\\[classIndex\\].Size\\(\\)");
}

// A loaded game files its buildings by registration alone, so the state
// lists must not depend on the order of state changes.
TEST_F(RegistryTest, StateListsKeepTheOrderOfRegistration)
{
    Building* a = Registered("consumer", "a");
    Registered("consumer", "b");
    Registered("consumer", "c");
    // Two buildings start in Working, so the idle and working lists are checked independently
    // below.
    Building* w = Registered("consumer", "w", Structure::Working);
    Building* x = Registered("consumer", "x", Structure::Working);

    registry->UnregisterBuilding(a);
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), Names(Structure::Idle));

    // x becomes idle before w, yet the idle list below shows w before x. Position follows
    // registration, not the moment of the state change.
    x->SetState(Structure::Idle);
    w->SetState(Structure::Idle);
    EXPECT_EQ((std::vector<std::string>{"b", "c", "w", "x"}), Names(Structure::Idle));
    w->SetState(Structure::Working);
    x->SetState(Structure::Working);
    EXPECT_EQ((std::vector<std::string>{"w", "x"}), Names(Structure::Working));
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), Names(Structure::Idle));
    // Entering the same state changes nothing.
    w->SetState(Structure::Working);
    EXPECT_EQ((std::vector<std::string>{"w", "x"}), Names(Structure::Working));
    // A building registered later goes behind the others.
    Registered("consumer", "y");
    EXPECT_EQ((std::vector<std::string>{"b", "c", "y"}), Names(Structure::Idle));

    // An unregistered building changes state without the registry.
    a->SetState(Structure::Working);
    EXPECT_EQ(2, registry->CountBuildingsByState(Structure::Working));
}

TEST_F(RegistryTest, BrokenInvariantsEndTheProgram)
{
    Building* b = Registered("consumer", "b");
    Building* other = Make("consumer", "other");
    // Registering a building that is already filed is fatal.
    X_EXPECT_FATAL(registry->RegisterBuilding(b), "!BuildingRegistered\\(v\\)");
    X_EXPECT_FATAL(registry->UnregisterBuilding(other), "BuildingRegistered\\(v\\)");
    // The state change itself is also refused for a building the registry does not hold.
    X_EXPECT_FATAL(registry->ChangeBuildingState(Structure::Idle, other), "BuildingRegistered\\(v\\)");
    // Only b is idle, so index 1 is one past the end.
    X_EXPECT_FATAL(registry->GetBuildingByState(Structure::Idle, 1), "i >= 0 && i < CountBuildingsByState\\(v\\)");
    // State 8 lies outside the registry's table of states.
    X_EXPECT_FATAL(registry->CountBuildingsByState(8), "index");
    X_EXPECT_FATAL(registry->GetBuildingByPriority(-1), "CountBuildingsByPriority");
    // A building that died while filed is caught at the next lookup.
    auto lookUpTheDead = [&] {
        b->Release();
        registry->GetBuildingBySpecialization(StructureSpecialization::Unknown, 0);
    };
    X_EXPECT_FATAL(lookUpTheDead(), "building");
    // The fixture already created a registry. The dots in the pattern match any character around
    // the class name.
    X_EXPECT_FATAL(ks->New("structureregistry", "/second"), "only one .structureregistry. may exist");
}

TEST_F(RegistryTest, ABuiltBuildingJoinsTheChannelsBesideItsSides)
{
    // The building covers rows 4..5, columns 4..5.
    ProductDistributionChannel* a = Channel("a");
    ProductDistributionChannel* b = Channel("b");
    ProductDistributionChannel* c = Channel("c");
    ProductDistributionChannel* corner = Channel("corner");
    ProductDistributionChannel* track = Channel("track");
    // Tiles are given as (z, x) around the house's rows and columns 4..5. a touches the bottom
    // side twice, b the top, c the left, corner only diagonally, and track the right with a track
    // ground.
    struct {
        int z, x, type;
        ProductDistributionChannel* ch;
    } tiles[] = {
        {6, 4, Ground::Street, a}, {3, 4, Ground::Street, b}, {6, 5, Ground::Street, a},
        {4, 3, Ground::Street, c}, {3, 3, Ground::Street, corner}, {5, 6, Ground::Track, track},
    };
    for (const auto& t : tiles) terrain->TileAt(GridCoordinate(t.z, t.x)).SetChannel(t.type, t.ch);

    // The house is filed in Build. Leaving Build for Idle is what makes it join its channels.
    Building* house = Registered("consumer", "house", Structure::Build);
    house->SetState(Structure::Idle);
    EXPECT_EQ((std::vector<std::string>{"house"}), Names(Structure::Idle));
    EXPECT_EQ(0, registry->CountBuildingsByState(Structure::Build));
    // There are three street channels: a is counted once although it touches two tiles, and
    // corner, meeting only at a diagonal, is left out.
    ASSERT_EQ(3, house->GetNumChannels(Ground::Street));
    EXPECT_EQ(b, house->GetChannel(Ground::Street, 0));
    EXPECT_EQ(a, house->GetChannel(Ground::Street, 1));
    EXPECT_EQ(c, house->GetChannel(Ground::Street, 2));
    ASSERT_EQ(1, house->GetNumChannels(Ground::Track));
    EXPECT_EQ(track, house->GetChannel(Ground::Track, 0));
    EXPECT_TRUE(house->HasStreetConnection());
    house->PublishWatchers();
    // PublishWatchers writes the street channel count into this kernel variable, read back as an
    // integer.
    xEnv* watched = static_cast<xEnv*>(ks->Lookup("/sys/var/Structure_Street_channels"));
    ASSERT_TRUE(watched);
    EXPECT_EQ(3, watched->GetI());

    // Only idle and working buildings connect; connecting again refills.
    terrain->TileAt(GridCoordinate(3, 4)).ClearChannel(Ground::Street);
    // Reconnecting rebuilds the list rather than adding to it. With b's tile cleared, only a and c
    // remain, giving 2.
    house->ConnectToChannels();
    EXPECT_EQ(2, house->GetNumChannels(Ground::Street));
    house->SetState(Structure::TearDown);
    terrain->TileAt(GridCoordinate(3, 4)).SetChannel(Ground::Street, b);
    // In TearDown, ConnectToChannels leaves the list alone, so the restored b is not picked up and
    // the count stays 2.
    house->ConnectToChannels();
    EXPECT_EQ(2, house->GetNumChannels(Ground::Street));
}
