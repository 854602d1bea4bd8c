//------------------------------------------------------------------------------
//  Track pieces: the look and turn from the track networks around them,
//  and the level crossing that joins and leaves the street network.
//------------------------------------------------------------------------------
#include "scholix/toolsfixture.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;

class TrackTest : public ToolsTest {
protected:
    // Neighbour tiles of (5, 5): north, south, east, west.
    const GridCoordinate sides[4] = {GridCoordinate(4, 5), GridCoordinate(6, 5), GridCoordinate(5, 6),
                                     GridCoordinate(5, 4)};
    // Gives the neighbour tiles of (5, 5) the network types asked for
    // ('t' track, 's' street, '-' none, for N, S, E, W), each tile with a
    // structure.
    void Around(const char* kinds)
    {
        for (int i = 0; i < 4; i++) {
            Ground& g = terrain->TileAt(sides[i]);
            g.ClearChannel(Ground::Track);
            g.ClearChannel(Ground::Street);
            if ('t' == kinds[i]) g.SetChannel(Ground::Track, net);
            if ('s' == kinds[i]) g.SetChannel(Ground::Street, net);
        }
    }
    void SetUp() override
    {
        ToolsTest::SetUp();
        net = static_cast<ProductDistributionChannel*>(ks->New("productdistributionchannel", "/game/net"));
        for (const GridCoordinate& c : sides) PieceOn("structure", c.GetZ(), c.GetX());
        centre = static_cast<Track*>(PieceOn("track", 5, 5));
    }
    ProductDistributionChannel* net = nullptr;
    Track* centre = nullptr;
};

} // namespace

TEST_F(TrackTest, LookAndYawFollowTheTrackNetworksAround)
{
    struct Case {
        const char* around; // N, S, E, W
        int look;
        float yaw;
    };
    const Case cases[] = {
        {"t---", Lane::Straight, kHalfPi}, {"-t--", Lane::Straight, kHalfPi}, {"--t-", Lane::Straight, 0.0f},
        {"---t", Lane::Straight, 0.0f},    {"tt--", Lane::Straight, kHalfPi}, {"--tt", Lane::Straight, 0.0f},
        {"t-t-", Lane::Curved, kPi},       {"t--t", Lane::Curved, -kHalfPi},  {"-tt-", Lane::Curved, kHalfPi},
        {"-t-t", Lane::Curved, 0.0f},      {"ttt-", Lane::HCross, kHalfPi},   {"tt-t", Lane::HCross, -kHalfPi},
        {"t-tt", Lane::HCross, kPi},       {"-ttt", Lane::HCross, 0.0f},      {"tttt", Lane::Cross, 0.0f},
        // Streets do not make a crossing of a corner or of a single street.
        {"tsts", Lane::Curved, kPi},       {"tts-", Lane::Straight, kHalfPi},
        // Without a track neighbour the last look stays.
        {"ssss", Lane::Straight, kHalfPi},
    };
    for (const Case& c : cases) {
        Around(c.around);
        centre->UpdateShape();
        EXPECT_EQ(c.look, centre->GetRenderLook()) << c.around;
        EXPECT_EQ(c.yaw, centre->GetRotation().y) << c.around;
        EXPECT_FALSE(centre->IsStreetPiece()) << c.around;
        EXPECT_FALSE(Tile(5, 5).HasChannel(Ground::Street)) << c.around;
    }
}

TEST_F(TrackTest, ANorthNeighbourNeedsAStructureAndATrackInTeardownKeepsItsShape)
{
    Around("t-t-");
    Tile(4, 5).ClearStructure();
    centre->UpdateShape();
    EXPECT_EQ(Lane::Straight, centre->GetRenderLook());
    EXPECT_EQ(0.0f, centre->GetRotation().y);

    Around("-tt-");
    centre->SetState(Structure::TearDown);
    centre->UpdateShape();
    EXPECT_EQ(Lane::Straight, centre->GetRenderLook());
    EXPECT_EQ(0.0f, centre->GetRotation().y);
}
