//------------------------------------------------------------------------------
//  Lanes and streets: the looks' commands and save form, and the street's
//  choice of look and turn from its neighbours.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/lane.h"
#include "scholix/street.h"
#include "scholix/ground.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;

class LaneTest : public WorldTest {
protected:
    // A street standing on tile (z, x) of the test terrain.
    Street* StreetOn(int z, int x)
    {
        std::string path = "/streets/s" + std::to_string(z) + "_" + std::to_string(x);
        Street* s = static_cast<Street*>(ks->New("street", path.c_str()));
        s->SetTerrain(terrain);
        s->SetGridArea(GridCoordinate(z, x), GridCoordinate(z, x));
        s->SetPosition(terrain->TileToPosition(GridCoordinate(z, x)));
        terrain->TileAt(GridCoordinate(z, x)).SetStructure(s);
        return s;
    }
};

} // namespace

TEST_F(LaneTest, LookCommandsSaveInOrderAndCloneToTheSameLooks)
{
    Lane* l = static_cast<Lane*>(ks->New("street", "/strasse"));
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
    EXPECT_TRUE(sv < cv && cv < rv && rv < hv && hv < lv) << saved;

    Lane* clone = static_cast<Lane*>(l->Clone("kopie"));
    ASSERT_TRUE(clone);
    for (int i = 0; i < Lane::NumLooks; i++) {
        EXPECT_EQ(l->GetLook(i).GetResourceName(), clone->GetLook(i).GetResourceName()) << i;
    }
    EXPECT_TRUE(clone->IsStreetPiece());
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
    Street* centre = StreetOn(5, 5);
    Street* n = StreetOn(4, 5);
    Street* s = StreetOn(6, 5);
    Street* e = StreetOn(5, 6);
    Street* w = StreetOn(5, 4);
    for (const Case& c : cases) {
        n->SetStreetPiece(c.n);
        s->SetStreetPiece(c.s);
        e->SetStreetPiece(c.e);
        w->SetStreetPiece(c.w);
        centre->UpdateShape();
        EXPECT_EQ(c.look, centre->GetRenderLook()) << c.name;
        EXPECT_EQ(c.yaw, centre->GetRotation().y) << c.name;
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
    centre->UpdateShape();
    EXPECT_EQ(Lane::Curved, centre->GetRenderLook());
    EXPECT_EQ(kPi, centre->GetRotation().y);
    StreetOn(6, 5);
    centre->UpdateShape();
    EXPECT_EQ(Lane::HCross, centre->GetRenderLook());
    EXPECT_EQ(kHalfPi, centre->GetRotation().y);

    // A street being torn down no longer counts.
    terrain->TileAt(GridCoordinate(6, 5)).ClearStructure();
    n->SetState(Structure::TearDown);
    centre->UpdateShape();
    EXPECT_EQ(Lane::Straight, centre->GetRenderLook());
    EXPECT_EQ(0.0f, centre->GetRotation().y);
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
    l->GetStraightVisual().SetResource("alt", true);
    std::string r;
    EXPECT_FALSE(Tcl("/lane.setstraightvisual :null:", &r));
    EXPECT_STREQ("alt", l->GetStraightVisual().GetResourceName().Get());
    EXPECT_FALSE(l->IsStreetPiece());
    X_EXPECT_FATAL(l->UpdateShape(), "expression: false");
}
