//------------------------------------------------------------------------------
//  Track pieces: the look and turn from the track networks around them,
//  and the level crossing that joins and leaves the street network.
//------------------------------------------------------------------------------
#include "scholix/toolsfixture.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/crctable.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

const float kTrackPi = 3.1415927f;
const float kTrackHalfPi = 1.5707964f;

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
        {"t---", Lane::Straight, kTrackHalfPi}, {"-t--", Lane::Straight, kTrackHalfPi}, {"--t-", Lane::Straight, 0.0f},
        {"---t", Lane::Straight, 0.0f},    {"tt--", Lane::Straight, kTrackHalfPi}, {"--tt", Lane::Straight, 0.0f},
        {"t-t-", Lane::Curved, kTrackPi},       {"t--t", Lane::Curved, -kTrackHalfPi},  {"-tt-", Lane::Curved, kTrackHalfPi},
        {"-t-t", Lane::Curved, 0.0f},      {"ttt-", Lane::HCross, kTrackHalfPi},   {"tt-t", Lane::HCross, -kTrackHalfPi},
        {"t-tt", Lane::HCross, kTrackPi},       {"-ttt", Lane::HCross, 0.0f},      {"tttt", Lane::Cross, 0.0f},
        // Streets do not make a crossing of a corner or of a single street.
        {"tsts", Lane::Curved, kTrackPi},       {"tts-", Lane::Straight, kTrackHalfPi},
        // Without a track neighbour the last look stays.
        {"ssss", Lane::Straight, kTrackHalfPi},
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

namespace {

// An open infrastructure over the small templates folder ("schiene" track,
// "weg" street) with the test terrain as its level.
class CrossingTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(ks->New("game", "/game/thegame"));
        GameMaster::SetDataFileList(kNoFiles, 0);
        static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"))->LoadPrices(xString("data:tables/prices.xml"));
        ks->New("ticker", "/game/game/ticker");
        xFileServer2* fs = xFileServer2::Instance();
        ASSERT_TRUE(fs->SetAssign("levels", X_TEST_DATA_DIR "/terrain/"));
        ASSERT_TRUE(fs->SetAssign("data", X_TEST_DATA_DIR "/templates/"));
        infra = static_cast<Infrastructure*>(ks->New("infrastructure", "/game/game/infrastructure"));
        infra->Open();
        infra->SetLevelFileName(xString("levels:test10.x"));
        infra->LoadTerrain();
    }
    void TearDown() override
    {
        GameMaster::SetDataFileList(nullptr, 0);
        WorldTest::TearDown();
    }
    Ground& Tile(int z, int x) { return infra->GetTerrain()->TileAt(GridCoordinate(z, x)); }
    ProductDistributionChannel* StreetChannel(int z, int x) { return Tile(z, x).GetChannel(Ground::Street); }

    static constexpr CrcTableEntry kNoFiles[1] = {{"", 0}};
    Infrastructure* infra = nullptr;
};

} // namespace

TEST_F(CrossingTest, ATrackBetweenStreetsJoinsTheStreetNetworkAndLeavesItWhenAStreetGoes)
{
    // Tracks north and south of (5, 5), a street west and a street east
    // that runs to the edge of the grid; and tracks west and east of
    // (1, 2) with streets north and south.
    for (int z : {4, 5, 6}) infra->MakeTrack(xString("schiene"), xString("t"), z, 5);
    for (int x : {4, 6, 7, 8, 9}) infra->MakeStreet(xString("weg"), xString("s"), 5, x);
    for (int x : {1, 2, 3}) infra->MakeTrack(xString("schiene"), xString("t"), 1, x);
    for (int z : {0, 2}) infra->MakeStreet(xString("weg"), xString("s"), z, 2);
    infra->RebuildChannels();
    ProductDistributionChannel* west = StreetChannel(5, 4);
    ProductDistributionChannel* east = StreetChannel(5, 6);
    ASSERT_NE(west, east);
    EXPECT_FALSE(east->IsBorderConnected());

    Track* centre = static_cast<Track*>(Tile(5, 5).GetStructure());
    centre->UpdateShape();
    EXPECT_EQ(Lane::LCross, centre->GetRenderLook());
    EXPECT_EQ(kTrackHalfPi, centre->GetRotation().y);
    EXPECT_TRUE(centre->IsLevelCrossing());
    // East comes first in the neighbour order: its channel carries on.
    EXPECT_EQ(east, StreetChannel(5, 5));
    EXPECT_EQ(east, StreetChannel(5, 4));
    EXPECT_TRUE(Tile(5, 5).HasChannel(Ground::Track));
    // The infrastructure reconnected the channels: the joined street
    // reaches the edge.
    EXPECT_TRUE(east->IsBorderConnected());

    Track* across = static_cast<Track*>(Tile(1, 2).GetStructure());
    across->UpdateShape();
    EXPECT_EQ(Lane::LCross, across->GetRenderLook());
    EXPECT_EQ(0.0f, across->GetRotation().y);
    EXPECT_EQ(StreetChannel(0, 2), StreetChannel(1, 2));
    EXPECT_EQ(StreetChannel(0, 2), StreetChannel(2, 2));

    // The west street goes: a straight track again, out of the network.
    Tile(5, 4).ClearStructure();
    infra->GetRoadBuilder()->RemoveFromChannel(Ground::Street, GridCoordinate(5, 4));
    centre->UpdateShape();
    EXPECT_EQ(Lane::Straight, centre->GetRenderLook());
    EXPECT_EQ(kTrackHalfPi, centre->GetRotation().y);
    EXPECT_FALSE(centre->IsLevelCrossing());
    EXPECT_FALSE(Tile(5, 5).HasChannel(Ground::Street));
    EXPECT_EQ(east, StreetChannel(5, 6));
    EXPECT_TRUE(Tile(5, 5).HasChannel(Ground::Track));
}
