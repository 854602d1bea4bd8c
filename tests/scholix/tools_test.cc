//------------------------------------------------------------------------------
//  The placement tools' set-up and creation: once-only nodes, the started
//  flags, numbered names when a wanted name is taken, null for a template
//  of the wrong kind, auras, and the pending downgrade after a load.
//------------------------------------------------------------------------------
#include "scholix/toolsfixture.h"
#include "scholix/network/bridge.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/buildings/building.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/buildings/residence.h"
#include "scholix/tools/upgradebuilder.h"
#include "scholix/tools/wreckingball.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

// Adds the building and bridge tools to the fixture's road and track tools. Each is wired with a
// root node, the shared factory and the terrain. The bridge builder also gets the channels node;
// the building builder gets none.
class BuilderNamesTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        buildings = ks->New("xroot", "/game/game/infrastructure/buildings");
        bridges = ks->New("xroot", "/game/game/infrastructure/bridges");
        // The cast is unchecked. It relies on ks->New building an object of the named class at
        // that path.
        builder = static_cast<BuildingBuilder*>(ks->New("buildingbuilder", "/game/game/infrastructure/builders/building"));
        // Created buildings are parented under this node. A second SetRootNode on the same tool is
        // fatal, as the idle-tools test shows for the road tool.
        builder->SetRootNode(buildings);
        builder->SetStructureFactory(factory);
        builder->SetTerrain(terrain);
        bridgeBuilder = static_cast<BridgeBuilder*>(ks->New("bridgebuilder", "/game/game/infrastructure/builders/bridge"));
        bridgeBuilder->SetRootNode(bridges);
        bridgeBuilder->SetChannelsRootNode(channels);
        bridgeBuilder->SetStructureFactory(factory);
        bridgeBuilder->SetTerrain(terrain);
    }
    xRoot* buildings = nullptr;
    xRoot* bridges = nullptr;
    BuildingBuilder* builder = nullptr;
    BridgeBuilder* bridgeBuilder = nullptr;
};

} // namespace

// Cases run in order and each tool numbers on its own. A taken wanted name falls back to the
// tool's prefix plus the next free number, and existing nodes are skipped. For example, the second
// "weg" road finds street1 already present, so it becomes street2. The road counter then ends at 2
// after only two pieces.
TEST_F(BuilderNamesTest, AWantedNameIsKeptWhenFreeElseTheNextFreeNumberIsTaken)
{
    // These nodes already exist, so the numbering must step over building2 and street1.
    ks->New("xroot", "/game/game/infrastructure/buildings/building2");
    ks->New("xroot", "/game/game/infrastructure/streets/street1");
    struct Case {
        const char* tool;
        const char* wanted;
        const char* expected;
    };
    // Each tool counts on its own; the second "rathaus" is taken by the
    // first, and "building2" exists already.
    const Case cases[] = {
        {"building", "rathaus", "rathaus"}, {"building", "rathaus", "building1"}, {"building", "rathaus", "building3"},
        {"building", "", "building4"},      {"road", "weg", "weg"},               {"road", "weg", "street2"},
        {"track", "gleis7", "gleis7"},      {"track", "gleis7", "track1"},        {"bridge", "br", "br"},
        {"bridge", "br", "bridge1"},
    };
    // The tool string picks exactly one of the four create calls; every other branch leaves s
    // unchanged.
    for (const Case& c : cases) {
        const std::string tool = c.tool;
        Structure* s = nullptr;
        if ("building" == tool) s = builder->CreateBuilding("haus", c.wanted);
        if ("road" == tool) s = road->CreatePiece("strasse", c.wanted);
        if ("track" == tool) s = track->CreatePiece("gleis", c.wanted);
        if ("bridge" == tool) s = bridgeBuilder->CreateBridge("bruecke", c.wanted);
        // Stopping on a null result keeps the following lines from dereferencing it.
        ASSERT_TRUE(s) << c.tool << " " << c.wanted;
        EXPECT_STREQ(c.expected, s->GetName()) << c.tool;
        EXPECT_EQ(terrain, s->GetTerrain()) << c.tool;
    }
    // The counters hold the last number handed out, not the number of pieces made. The track tool
    // made two pieces but took only track1, so its counter is 1.
    EXPECT_EQ(4, builder->GetBuildingCounter());
    EXPECT_EQ(2, road->GetPieceCounter());
    EXPECT_EQ(1, track->GetPieceCounter());

    // Buildings are registered and initialised below the buildings node;
    // pieces and bridges below their own nodes.
    Building* b = static_cast<Building*>(ks->Lookup("/game/game/infrastructure/buildings/rathaus"));
    // The building tool also registers the building with the registry. The pieces checked below
    // are found under the streets and tracks nodes the fixture gave their tools.
    ASSERT_TRUE(b);
    EXPECT_TRUE(registry->BuildingRegistered(b));
    EXPECT_TRUE(ks->Lookup("/game/game/infrastructure/streets/weg")->IsA("street"));
    EXPECT_TRUE(ks->Lookup("/game/game/infrastructure/tracks/track1")->IsA("track"));
    EXPECT_TRUE(ks->Lookup("/game/game/infrastructure/bridges/bridge1")->IsA("bridge"));
}

// The fixture's factory holds one template of each kind. Asking any create call for a template of
// another kind, or for the unknown name "nirgendwo", yields null.
TEST_F(BuilderNamesTest, ATemplateOfAnotherKindOrNoneCreatesNothing)
{
    // The child count is summed before and after, so a failed create must not leave a half-built
    // node behind.
    const int before = buildings->GetNumChildren() + streets->GetNumChildren() + tracks->GetNumChildren();
    EXPECT_EQ(nullptr, factory->CreateStreet("haus", "x", streets, true));
    EXPECT_EQ(nullptr, factory->CreateTrack("strasse", "x", tracks, true));
    // Skipping initialisation does not skip the kind check: the building template is still refused
    // as a track.
    EXPECT_EQ(nullptr, factory->CreateTrack("haus", "x", tracks, false));
    EXPECT_EQ(nullptr, builder->CreateBuilding("strasse", "x"));
    EXPECT_EQ(nullptr, builder->CreateBuilding("nirgendwo", "x"));
    EXPECT_EQ(nullptr, road->CreatePiece("gleis", "x"));
    EXPECT_EQ(nullptr, track->CreatePiece("strasse", "x"));
    EXPECT_EQ(nullptr, bridgeBuilder->CreateBridge("strasse", "x"));
    EXPECT_EQ(before, buildings->GetNumChildren() + streets->GetNumChildren() + tracks->GetNumChildren());
    // No failed building create reaches the registry.
    EXPECT_EQ(0, registry->CountBuildingsByPriority());

    // The track factory clones without initialising on request.
    Track* t = factory->CreateTrack("gleis", "roh", tracks, false);
    ASSERT_TRUE(t);
    // The factory parents the clone under the node passed in, here the fixture's tracks node.
    EXPECT_EQ(tracks, t->GetParent());
    EXPECT_TRUE(t->IsTrackPiece());
    EXPECT_FALSE(t->IsStreetPiece());
}

// The second argument of ShowAuras chooses which buildings show their aura. HideAuras clears every
// aura at once.
TEST_F(BuilderNamesTest, AurasShowForTheGivenClassesAndHideForAll)
{
    Building* haus = builder->CreateBuilding("haus", "haus");
    Building* wehr = builder->CreateBuilding("feuerwehr", "wehr");
    ASSERT_TRUE(haus && wehr);
    xClass* fire = ks->FindClass("firedepartment");
    // With firedepartment as the second class, only the fire department building shows its aura.
    builder->ShowAuras(fire, fire);
    EXPECT_TRUE(wehr->IsAuraVisible());
    EXPECT_FALSE(haus->IsAuraVisible());
    // Passing the building class widens the choice so that the plain house shows as well.
    builder->ShowAuras(fire, ks->FindClass("building"));
    EXPECT_TRUE(haus->IsAuraVisible());
    builder->HideAuras();
    EXPECT_FALSE(haus->IsAuraVisible());
    EXPECT_FALSE(wehr->IsAuraVisible());
}

// None of the tools is building before it is started. Root and channel nodes can be set only once
// and must not be null. Reading an unset node or terrain is fatal.
TEST_F(BuilderNamesTest, ToolsAreIdleUntilStartedAndTheirNodesAreSetOnce)
{
    WreckingBall* ball = static_cast<WreckingBall*>(ks->New("wreckingball", "/game/game/infrastructure/builders/wreckingball"));
    // The wrecking ball had nothing set on it, yet it also reports idle.
    for (StructureBuilder* tool : std::vector<StructureBuilder*>{builder, road, track, ball, bridgeBuilder}) {
        EXPECT_FALSE(tool->BuildActive()) << tool->GetName();
    }
    EXPECT_EQ(nullptr, builder->GetBuilding());
    EXPECT_FALSE(builder->BuildAreaValid());

    // A bare structurebuilder with nothing set. Its BuildActive fails fatally, as does the upgrade
    // builder's.
    StructureBuilder* base = static_cast<StructureBuilder*>(ks->New("structurebuilder", "/game/base"));
    X_EXPECT_FATAL(base->BuildActive(), "expression: false");
    UpgradeBuilder* upgrade = static_cast<UpgradeBuilder*>(ks->New("upgradebuilder", "/game/upgrade"));
    X_EXPECT_FATAL(upgrade->BuildActive(), "expression: false");
    // The road tool already got both nodes in the fixture, so setting either again is fatal, even
    // to another node.
    X_EXPECT_FATAL(road->SetRootNode(tracks), "!HasRootNode\\(\\)");
    X_EXPECT_FATAL(road->SetChannelsRootNode(channels), "!HasChannelsRootNode\\(\\)");
    // The null root is rejected before the once-only check, since this base tool has no root yet.
    X_EXPECT_FATAL(base->SetRootNode(nullptr), "v != 0");
    X_EXPECT_FATAL(base->GetRootNode(), "HasRootNode\\(\\)");
    X_EXPECT_FATAL(base->NewChannel(), "HasChannelsRootNode\\(\\)");
    X_EXPECT_FATAL(base->GetTerrain(), "terrain.isvalid\\(\\)");
    // Factory and terrain may be handed over again.
    road->SetTerrain(terrain);
    road->SetStructureFactory(factory);
}

// Three residences are registered in order a, b, c. c is marked as downgrading before b, but b is
// still found. The search follows registration order, not the order the states changed.
TEST_F(BuilderNamesTest, ThePendingDowngradeIsTheFirstRegisteredResidenceDowngrading)
{
    UpgradeBuilder* upgrade = static_cast<UpgradeBuilder*>(ks->New("upgradebuilder", "/game/game/infrastructure/builders/upgrade"));
    upgrade->SetRootNode(buildings);
    std::vector<Residence*> homes;
    for (const char* name : {"a", "b", "c"}) {
        Residence* r = static_cast<Residence*>(ks->New("residence", (std::string("/game/game/infrastructure/buildings/") + name).c_str()));
        registry->RegisterBuilding(r);
        homes.push_back(r);
    }
    // With no residence downgrading, the search finds nothing.
    upgrade->FindPendingDowngrade();
    EXPECT_FALSE(upgrade->DowngradeOfResidenceDetected());

    homes[2]->SetState(Structure::Downgrade);
    homes[1]->SetState(Structure::Downgrade);
    upgrade->FindPendingDowngrade();
    EXPECT_EQ(homes[1], upgrade->GetDowngradeResidence());
    EXPECT_FALSE(upgrade->UpgradeOfResidenceDetected());
}
