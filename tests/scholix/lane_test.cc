//------------------------------------------------------------------------------
//  Lanes and streets: the looks' commands and save form, and the street's
//  choice of look and turn from its neighbours.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/network/lane.h"
#include "scholix/network/street.h"
#include "scholix/network/bridge.h"
#include "scholix/network/structurefactory.h"
#include "scholix/world/ground.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

// The expected yaws are compared exactly with EXPECT_EQ, so these floats must equal what the
// street code computes, not just come close.
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;

// Fixture on the world fixture whose helper builds one-tile streets that neighbours can find
// through the terrain.
class LaneTest : public WorldTest {
protected:
    // A street standing on tile (z, x) of the test terrain.
    Street* StreetOn(int z, int x)
    {
        // The path is built from the tile, so streets on distinct tiles get distinct paths; (4, 5)
        // gives /streets/s4_5.
        std::string path = "/streets/s" + std::to_string(z) + "_" + std::to_string(x);
        Street* s = static_cast<Street*>(ks->New("street", path.c_str()));
        s->SetTerrain(terrain);
        // First and last cell are the same, so the street covers exactly one tile.
        s->SetGridArea(GridCoordinate(z, x), GridCoordinate(z, x));
        s->SetPosition(terrain->TileToPosition(GridCoordinate(z, x)));
        // Registering the street on its tile is what lets a neighbour's UpdateShape see it;
        // clearing the tile later removes it from the count.
        terrain->TileAt(GridCoordinate(z, x)).SetStructure(s);
        return s;
    }
};

} // namespace

TEST_F(LaneTest, LookCommandsSaveInOrderAndCloneToTheSameLooks)
{
    Lane* l = static_cast<Lane*>(ks->New("street", "/strasse"));
    // Only four looks are set here; the l-cross look is left with no name.
    ASSERT_TRUE(Tcl("/strasse.setstraightvisual gerade; /strasse.setcurvedvisual kurve;"
                    "/strasse.setcrossvisual kreuz; /strasse.sethcrossvisual t"));
    EXPECT_STREQ("gerade", l->GetStraightVisual().GetResourceName().Get());
    EXPECT_STREQ("kurve", l->GetCurvedVisual().GetResourceName().Get());
    EXPECT_TRUE(l->IsStreetPiece());
    EXPECT_FALSE(l->IsTrackPiece());

    xtest::TempDir dir;
    ASSERT_TRUE(l->SaveAs(dir.File("strasse.x").c_str()));
    const std::string saved = xtest::ReadFile(dir.File("strasse.x"));
    // The empty l-cross name is written too, last.
    const size_t sv = saved.find(".setstraightvisual \"gerade\"");
    const size_t cv = saved.find(".setcurvedvisual \"kurve\"");
    const size_t rv = saved.find(".setcrossvisual \"kreuz\"");
    const size_t hv = saved.find(".sethcrossvisual \"t\"");
    const size_t lv = saved.find(".setlcrossvisual \"\"");
    ASSERT_NE(std::string::npos, lv) << saved;
    // find returns npos for a missing command, which is larger than any found position, so a
    // missing one breaks the chain; lv is asserted separately because an npos there would still
    // satisfy hv < lv.
    EXPECT_TRUE(sv < cv && cv < rv && rv < hv && hv < lv) << saved;

    Lane* clone = static_cast<Lane*>(l->Clone("kopie"));
    ASSERT_TRUE(clone);
    // Each of the NumLooks looks must carry the same resource name in the clone.
    for (int i = 0; i < Lane::NumLooks; i++) {
        EXPECT_EQ(l->GetLook(i).GetResourceName(), clone->GetLook(i).GetResourceName()) << i;
    }
    EXPECT_TRUE(clone->IsStreetPiece());
    // The clone's render look is Straight here.
    EXPECT_EQ(Lane::Straight, clone->GetRenderLook());
}

TEST_F(LaneTest, StreetLookAndYawFollowTheNeighbours)
{
    LoadTerrain();
    struct Case {
        const char* name;
        bool n, s, e, w;
        int look;
        float yaw;
    };
    // North is the tile with the smaller z and east the one with the larger x. A single neighbour
    // or a straight pair gives Straight, at kHalfPi for a north-south line and 0 otherwise; two
    // neighbours at a corner give Curved, e.g. NE at kPi and SW at 0; three give HCross turned by
    // the missing side; four give Cross at 0.
    const Case cases[] = {
        {"none", false, false, false, false, Lane::Straight, 0.0f},
        {"N", true, false, false, false, Lane::Straight, kHalfPi},
        {"S", false, true, false, false, Lane::Straight, kHalfPi},
        {"E", false, false, true, false, Lane::Straight, 0.0f},
        {"W", false, false, false, true, Lane::Straight, 0.0f},
        {"NS", true, true, false, false, Lane::Straight, kHalfPi},
        {"EW", false, false, true, true, Lane::Straight, 0.0f},
        {"NE", true, false, true, false, Lane::Curved, kPi},
        {"NW", true, false, false, true, Lane::Curved, -kHalfPi},
        {"SE", false, true, true, false, Lane::Curved, kHalfPi},
        {"SW", false, true, false, true, Lane::Curved, 0.0f},
        {"all but W", true, true, true, false, Lane::HCross, kHalfPi},
        {"all but E", true, true, false, true, Lane::HCross, -kHalfPi},
        {"all but S", true, false, true, true, Lane::HCross, kPi},
        {"all but N", false, true, true, true, Lane::HCross, 0.0f},
        {"four", true, true, true, true, Lane::Cross, 0.0f},
    };
    // The centre at (5, 5) has its neighbours north at (4, 5), south at (6, 5), east at (5, 6) and
    // west at (5, 4).
    Street* centre = StreetOn(5, 5);
    Street* n = StreetOn(4, 5);
    Street* s = StreetOn(6, 5);
    Street* e = StreetOn(5, 6);
    Street* w = StreetOn(5, 4);
    for (const Case& c : cases) {
        // All four streets stay on their tiles; only their street-piece flag changes, and a
        // neighbour whose flag is false does not count, so the "none" row yields Straight at 0.
        n->SetStreetPiece(c.n);
        s->SetStreetPiece(c.s);
        e->SetStreetPiece(c.e);
        w->SetStreetPiece(c.w);
        centre->UpdateShape();
        EXPECT_EQ(c.look, centre->GetRenderLook()) << c.name;
        EXPECT_EQ(c.yaw, centre->GetRotation().y) << c.name;
        // The yaw must reach both the structure and the visual it shows.
        EXPECT_EQ(c.yaw, centre->GetCurrentVisual().GetRotation().y) << c.name;
        // The new look sits where the first one was placed.
        const vector3 at = centre->GetCurrentVisual().GetPosition();
        const vector3 first = centre->GetStraightVisual().GetPosition();
        EXPECT_TRUE(at.x == first.x && at.y == first.y && at.z == first.z) << c.name;
    }
}

TEST_F(LaneTest, StreetIgnoresNeighboursInTeardownAndBeyondTheEdge)
{
    LoadTerrain();
    Street* centre = StreetOn(5, 5);
    Street* n = StreetOn(4, 5);
    Street* e = StreetOn(5, 6);
    // With north and east streets the centre matches the table's NE row: Curved at kPi.
    centre->UpdateShape();
    EXPECT_EQ(Lane::Curved, centre->GetRenderLook());
    EXPECT_EQ(kPi, centre->GetRotation().y);
    // Adding south makes the "all but W" case: HCross at kHalfPi.
    StreetOn(6, 5);
    centre->UpdateShape();
    EXPECT_EQ(Lane::HCross, centre->GetRenderLook());
    EXPECT_EQ(kHalfPi, centre->GetRotation().y);

    // A street being torn down no longer counts.
    terrain->TileAt(GridCoordinate(6, 5)).ClearStructure();
    // With south cleared and north tearing down only east counts, giving Straight at 0 as in the E
    // row.
    n->SetState(Structure::TearDown);
    centre->UpdateShape();
    EXPECT_EQ(Lane::Straight, centre->GetRenderLook());
    EXPECT_EQ(0.0f, centre->GetRotation().y);
    // Once east is tearing down too, no neighbour counts and the look stays Straight at 0.
    e->SetState(Structure::TearDown);
    centre->UpdateShape();
    EXPECT_EQ(Lane::Straight, centre->GetRenderLook());
    EXPECT_EQ(0.0f, centre->GetRotation().y);

    // A corner street with its one neighbour inside the grid.
    Street* corner = StreetOn(0, 9);
    StreetOn(1, 9);
    corner->UpdateShape();
    EXPECT_EQ(Lane::Straight, corner->GetRenderLook());
    EXPECT_EQ(kHalfPi, corner->GetRotation().y);
}

TEST_F(LaneTest, LookCommandsRefuseAMissingNameAndAPlainLaneHasNoShape)
{
    Lane* l = static_cast<Lane*>(ks->New("lane", "/lane"));
    // The name is set directly first, so the test can see that the refused command leaves it
    // unchanged.
    l->GetStraightVisual().SetResource("alt", true);
    std::string r;
    // The command fails and reports its result into r.
    EXPECT_FALSE(Tcl("/lane.setstraightvisual :null:", &r));
    EXPECT_STREQ("alt", l->GetStraightVisual().GetResourceName().Get());
    EXPECT_FALSE(l->IsStreetPiece());
    // An object created as a plain "lane" is no street piece, and UpdateShape ends the program
    // with a failed assertion.
    X_EXPECT_FATAL(l->UpdateShape(), "expression: false");
}

namespace {

// Fixture with a factory and three templates "stueck1" to "stueck3", each one tile wide and size
// tiles long, costing 100 times its size and taking size as its build time, plus a Street-type
// bridge wired to terrain and factory.
class BridgeTest : public LaneTest {
protected:
    void SetUp() override
    {
        LaneTest::SetUp();
        LoadTerrain();
        factory = static_cast<StructureFactory*>(ks->New("structurefactory", "/game/game/factory"));
        xRoot* root = ks->New("xroot", "/game/templates");
        factory->SetRootOfStructures(root);
        for (int size = 1; size <= 3; size++) {
            const std::string name = "stueck" + std::to_string(size);
            Structure* t = static_cast<Structure*>(ks->New("structure", ("/game/templates/" + name).c_str()));
            t->SetFootprint(1, size);
            t->SetResourceName(name.c_str());
            t->SetConstructionCosts(100 * size);
            t->SetBuildAnimationTime(size);
        }
        bridge = static_cast<Bridge*>(ks->New("bridge", "/game/world/bruecke"));
        bridge->SetTerrain(terrain);
        bridge->SetFactory(factory);
        // Setting the type is asserted because the later cases expect a Street bridge.
        ASSERT_TRUE(bridge->SetBridgeType("Street"));
    }
    StructureFactory* factory = nullptr;
    Bridge* bridge = nullptr;
};

} // namespace

TEST_F(BridgeTest, LongestPiecesFirstWithSummedCostsAndNoRebuildForTheSameArea)
{
    bridge->AddBridgeResource("stueck1");
    bridge->AddBridgeResource("stueck2");
    bridge->AddBridgeResource("stueck3");
    // "nirgendwo" names no template; the area is still split into two pieces, so it is not used.
    bridge->AddBridgeResource("nirgendwo");
    bridge->SetOrientation("north");
    bridge->SetGridArea(GridCoordinate(2, 2), GridCoordinate(2, 6));
    // The five tiles from (2, 2) to (2, 6) are filled longest first: stueck3 covers (2, 2) to (2,
    // 4), leaving two tiles for stueck2 at (2, 5) to (2, 6).
    bridge->UpdateShape();
    ASSERT_EQ(2, bridge->GetNumPieces());
    Structure* p0 = bridge->GetPieceAt(0);
    Structure* p1 = bridge->GetPieceAt(1);
    // Pieces are named from the bridge's name and their index and become children of the bridge.
    EXPECT_STREQ("bruecke_structure_0", p0->GetName());
    EXPECT_STREQ("bruecke_structure_1", p1->GetName());
    EXPECT_EQ(bridge, p0->GetParent());
    EXPECT_STREQ("stueck3", p0->GetResourceName().Get());
    EXPECT_STREQ("stueck2", p1->GetResourceName().Get());
    EXPECT_EQ(GridCoordinate(2, 2), p0->GetFirstCell());
    EXPECT_EQ(GridCoordinate(2, 4), p0->GetLastCell());
    EXPECT_EQ(GridCoordinate(2, 5), p1->GetFirstCell());
    EXPECT_EQ(GridCoordinate(2, 6), p1->GetLastCell());
    // A bridge running along x gives pieces facing South.
    EXPECT_EQ(Structure::South, p0->GetOrientation());
    // A piece sits at the centre tile of its span, (2, 3) for the span (2, 2) to (2, 4).
    const vector3 mid = terrain->TileToPosition(GridCoordinate(2, 3));
    EXPECT_EQ(mid.x, p0->GetPosition().x);
    EXPECT_EQ(mid.z, p0->GetPosition().z);
    // Costs add up, 300 + 200 = 500, while the build time is 3.0, the longer piece's time rather
    // than the sum 5.
    EXPECT_EQ(500, bridge->GetConstructionCosts());
    EXPECT_EQ(3.0, bridge->GetBuildAnimationTime());

    // The same area keeps the pieces.
    bridge->UpdateShape();
    EXPECT_EQ(p0, bridge->GetPieceAt(0));

    // Along the rows the pieces face west.
    bridge->SetOrientation("south");
    // Two tiles along z take one stueck2, costing 200.
    bridge->SetGridArea(GridCoordinate(1, 1), GridCoordinate(2, 1));
    bridge->UpdateShape();
    ASSERT_EQ(1, bridge->GetNumPieces());
    EXPECT_STREQ("stueck2", bridge->GetPieceAt(0)->GetResourceName().Get());
    EXPECT_EQ(Structure::West, bridge->GetPieceAt(0)->GetOrientation());
    EXPECT_EQ(200, bridge->GetConstructionCosts());
    // A single child means the earlier pieces were removed, not kept beside the new one.
    EXPECT_EQ(1, bridge->GetNumChildren());
}

TEST_F(BridgeTest, TooLongTemplatesEndTheProgramAndNoFactoryBuildsNothing)
{
    bridge->AddBridgeResource("stueck3");
    bridge->SetOrientation("north");
    bridge->SetGridArea(GridCoordinate(2, 2), GridCoordinate(2, 3));
    // A two-tile area with only a three-tile template ends the program with this message.
    X_EXPECT_FATAL(bridge->UpdateShape(), "does a template with the size 1x1 exist");

    Bridge* lonely = static_cast<Bridge*>(ks->New("bridge", "/game/world/allein"));
    xtest::TempDir dir;
    // A bridge of no type is not saved.
    EXPECT_FALSE(lonely->SaveAs(dir.File("allein.x").c_str()));
    lonely->SetTerrain(terrain);
    lonely->AddBridgeResource("stueck1");
    lonely->SetGridArea(GridCoordinate(2, 2), GridCoordinate(2, 3));
    // No factory was set on this bridge, so the update builds no pieces.
    lonely->UpdateShape();
    EXPECT_EQ(0, lonely->GetNumPieces());
}

TEST_F(BridgeTest, TheFactoryCreatesBridgesThatBuildFromItsTemplates)
{
    bridge->AddBridgeResource("stueck1");
    // Moved under the templates root and given a resource name, the bridge becomes a template the
    // factory can find by that name.
    bridge->Remove();
    factory->GetRootOfStructures()->AddTail(bridge);
    bridge->SetResourceName("brueckenvorlage");
    xRoot* world = ks->Lookup("/game/world");
    // "stueck1" names a plain structure template, not a bridge, so no bridge is created.
    EXPECT_EQ(nullptr, factory->CreateBridge(xString("stueck1"), xString("b0"), world));
    Bridge* b = factory->CreateBridge(xString("brueckenvorlage"), xString("b1"), world);
    ASSERT_TRUE(b);
    EXPECT_EQ(world, b->GetParent());
    // The created bridge is not linked into the level renderer.
    EXPECT_FALSE(b->GetLevelRendererElement().IsLinked());
    b->SetTerrain(terrain);
    b->SetOrientation("north");
    b->SetGridArea(GridCoordinate(3, 3), GridCoordinate(3, 4));
    b->UpdateShape();
    // The created bridge keeps the template's "stueck1" resource, so the two tiles take two
    // pieces.
    EXPECT_EQ(2, b->GetNumPieces());
}

TEST_F(BridgeTest, TypeAndTemplatesSaveAndUnknownTypesAreRefused)
{
    std::string r;
    EXPECT_FALSE(Tcl("/game/world/bruecke.setbridgetype Faehre", &r));
    // The unknown type is refused with this message and the bridge stays a Street bridge.
    EXPECT_NE(std::string::npos, r.find("Unknown Bridgetype: 'Faehre'")) << r;
    EXPECT_TRUE(bridge->IsStreetPiece());
    ASSERT_TRUE(Tcl("/game/world/bruecke.setbridgetype Track; /game/world/bruecke.addbridgeresource stueck1;"
                    "/game/world/bruecke.addbridgeresource stueck2"));
    EXPECT_TRUE(bridge->IsTrackPiece());
    EXPECT_FALSE(bridge->IsStreetPiece());
    xtest::TempDir dir;
    ASSERT_TRUE(bridge->SaveAs(dir.File("b.x").c_str()));
    const std::string saved = xtest::ReadFile(dir.File("b.x"));
    // The type is written first, then each resource in the order added, on consecutive lines.
    const size_t type = saved.find(".setbridgetype \"Track\"\n.addbridgeresource \"stueck1\"\n"
                                   ".addbridgeresource \"stueck2\"\n");
    EXPECT_NE(std::string::npos, type) << saved;
    // Loading the saved file back restores the Track type and both resources.
    Bridge* again = static_cast<Bridge*>(ks->LoadAs(dir.File("b.x").c_str(), "wieder"));
    ASSERT_TRUE(again);
    EXPECT_EQ(Bridge::TrackBridge, again->GetBridgeType());
    EXPECT_EQ(2, again->GetNumBridgeResources());
}
