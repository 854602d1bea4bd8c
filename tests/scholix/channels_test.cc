//------------------------------------------------------------------------------
//  The tools' channel operations: joining, merging, splitting a line and a
//  loop, numbered names, rebuilding a loaded grid and refreshing shapes.
//------------------------------------------------------------------------------
#include "scholix/toolsfixture.h"
#include "scholix/economy/product.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

const int kWares = 3;
const int kPower = 1;

Product ProductOf(int type, int quantity)
{
    Product p(type);
    p.SetQuantity(quantity);
    return p;
}

} // namespace

TEST_F(ToolsTest, ChannelNamesCountUpAndSkipTakenNames)
{
    EXPECT_EQ(0, game->GetChannelCounter());
    EXPECT_EQ(0, game->GetFloodCounter());
    // Occupying the name channel2 in advance makes the second street try channel2, find it taken
    // and take channel3, so the counter ends at 3 rather than 2.
    ks->New("xroot", "/game/game/infrastructure/channels/channel2");
    StreetOn(1, 1);
    StreetOn(1, 5);
    EXPECT_STREQ("channel1", Channel(Ground::Street, 1, 1)->GetName());
    EXPECT_STREQ("channel3", Channel(Ground::Street, 1, 5)->GetName());
    EXPECT_EQ(3, game->GetChannelCounter());
    // Tracks draw from the same counter.
    TrackOn(8, 8);
    // A track piece on a fresh tile takes the next number, channel4, and its tile gets a track
    // channel but no street channel.
    EXPECT_STREQ("channel4", Channel(Ground::Track, 8, 8)->GetName());
    EXPECT_FALSE(Tile(8, 8).HasChannel(Ground::Street));
}

TEST_F(ToolsTest, APieceJoinsItsNeighboursAndTheFirstNeighboursChannelSurvivesAMerge)
{
    // Network A north of (4, 4), network B south of it, each of two tiles.
    StreetOn(3, 4);
    StreetOn(2, 4);
    StreetOn(5, 4);
    StreetOn(6, 4);
    ProductDistributionChannel* a = Channel(Ground::Street, 3, 4);
    ProductDistributionChannel* b = Channel(Ground::Street, 5, 4);
    ASSERT_NE(a, b);
    EXPECT_EQ(a, Channel(Ground::Street, 2, 4));
    EXPECT_EQ(2, NumChannels());
    EXPECT_EQ(2, game->GetChannelCounter());
    // Each network gets its own entries so that the merge below can be checked by the summed
    // quantities.
    a->AddProduct(ProductOf(kWares, 3));
    b->AddProduct(ProductOf(kWares, 4));
    b->AddRequest(ProductOf(kPower, 2));

    // The piece at (4, 4) touches a to the north and b to the south: b's entries go into a (wares
    // 3 + 4 = 7, power request 2), a takes every tile, and the counter stays at 2.
    StreetOn(4, 4);
    EXPECT_EQ(1, NumChannels());
    EXPECT_EQ(2, game->GetChannelCounter()) << "a merge makes no channel";
    for (int z = 2; z <= 6; z++) EXPECT_EQ(a, Channel(Ground::Street, z, 4)) << z;
    EXPECT_EQ(7, a->GetProductQuantity(ProductOf(kWares, 0)));
    EXPECT_EQ(2, a->GetRequestQuantity(ProductOf(kPower, 0)));

    // A piece touching the same network twice merges nothing.
    StreetOn(2, 5);
    // (3, 5) touches both (2, 5) and (3, 4), which already share a, so the channel count and the
    // summed wares stay unchanged.
    StreetOn(3, 5);
    EXPECT_EQ(1, NumChannels());
    EXPECT_EQ(a, Channel(Ground::Street, 3, 5));
    EXPECT_EQ(7, a->GetProductQuantity(ProductOf(kWares, 0)));
}

TEST_F(ToolsTest, RemovingTheMiddleOfALineSplitsItAndTheFirstSideKeepsTheProducts)
{
    for (int x = 1; x <= 5; x++) StreetOn(5, x);
    ProductDistributionChannel* old = Channel(Ground::Street, 5, 1);
    old->AddProduct(ProductOf(kWares, 9));
    const int counter = game->GetChannelCounter();

    // Each removal here first clears the tile's structure and then calls RemoveFromChannel on the
    // same tile.
    Tile(5, 3).ClearStructure();
    road->RemoveFromChannel(Ground::Street, GridCoordinate(5, 3));
    EXPECT_FALSE(Tile(5, 3).HasChannel(Ground::Street));
    // East comes before west in the neighbour order.
    EXPECT_EQ(old, Channel(Ground::Street, 5, 4));
    EXPECT_EQ(old, Channel(Ground::Street, 5, 5));
    // The cut-off west side gets a new, empty channel, which raises the counter by one, while all
    // 9 wares stay with the side that kept the old channel.
    ProductDistributionChannel* west = Channel(Ground::Street, 5, 2);
    ASSERT_NE(old, west);
    EXPECT_EQ(west, Channel(Ground::Street, 5, 1));
    EXPECT_EQ(9, old->GetProductQuantity(ProductOf(kWares, 0)));
    EXPECT_EQ(0, west->GetProductQuantity(ProductOf(kWares, 0)));
    EXPECT_EQ(counter + 1, game->GetChannelCounter());
    EXPECT_EQ(2, NumChannels());

    // The last piece of a network takes its channel with it.
    Tile(5, 5).ClearStructure();
    road->RemoveFromChannel(Ground::Street, GridCoordinate(5, 5));
    Tile(5, 4).ClearStructure();
    road->RemoveFromChannel(Ground::Street, GridCoordinate(5, 4));
    EXPECT_EQ(1, NumChannels());
    EXPECT_EQ(west, channels->GetHead());
}

TEST_F(ToolsTest, RemovingAPieceOfALoopLeavesOneNetwork)
{
    // A ring around tile (7, 7).
    const int ring[][2] = {{6, 6}, {6, 7}, {6, 8}, {7, 8}, {8, 8}, {8, 7}, {8, 6}, {7, 6}};
    for (const auto& t : ring) StreetOn(t[0], t[1]);
    ProductDistributionChannel* old = Channel(Ground::Street, 6, 6);
    const int counter = game->GetChannelCounter();

    // The ring is still joined the long way round, so the gap splits nothing: no channel is made
    // and the counter stays the same.
    Tile(6, 7).ClearStructure();
    road->RemoveFromChannel(Ground::Street, GridCoordinate(6, 7));
    EXPECT_EQ(1, NumChannels());
    EXPECT_EQ(counter, game->GetChannelCounter());
    // Both neighbours carry the mark of the last fill.
    EXPECT_EQ(Tile(6, 6).GetFloodID(), Tile(6, 8).GetFloodID());
    EXPECT_EQ(game->GetFloodCounter(), Tile(6, 6).GetFloodID());
    for (const auto& t : ring) {
        if (6 == t[0] && 7 == t[1]) continue;
        EXPECT_EQ(old, Channel(Ground::Street, t[0], t[1])) << t[0] << "," << t[1];
    }
}

TEST_F(ToolsTest, RebuildingJoinsEachNetworkIntoOneChannelAndACrossingIntoBoth)
{
    // A street row and a track column crossing at (4, 4), and a lone
    // street away from both; nothing is joined yet.
    for (int x = 2; x <= 6; x++) {
        // (4, 4) is left free here because the track column below lays its piece there.
        if (4 != x) PieceOn("street", 4, x);
    }
    for (int z = 2; z <= 6; z++) PieceOn("track", z, 4);
    // Marking the track piece at (4, 4) as a street piece as well makes it a crossing, which the
    // rebuild puts into both the row's street channel and the column's track channel.
    Tile(4, 4).GetStructure()->SetStreetPiece(true);
    PieceOn("street", 9, 9);
    // The rebuild makes one channel for the street row, one for the track column and one for the
    // lone street at (9, 9), three in all.
    road->RebuildChannels();

    ProductDistributionChannel* row = Channel(Ground::Street, 4, 2);
    ProductDistributionChannel* column = Channel(Ground::Track, 2, 4);
    for (int i = 2; i <= 6; i++) {
        EXPECT_EQ(row, Channel(Ground::Street, 4, i)) << i;
        EXPECT_EQ(column, Channel(Ground::Track, i, 4)) << i;
    }
    EXPECT_FALSE(Tile(4, 3).HasChannel(Ground::Track));
    EXPECT_FALSE(Tile(3, 4).HasChannel(Ground::Street));
    EXPECT_TRUE(Channel(Ground::Street, 9, 9) != row);
    EXPECT_EQ(3, NumChannels());
}

TEST_F(ToolsTest, UpdateNeighboursReshapesPiecesWithinTwoSteps)
{
    // Streets joined without shaping: (5, 5) with a column above it.
    Street* centre = static_cast<Street*>(PieceOn("street", 5, 5));
    Street* above = static_cast<Street*>(PieceOn("street", 4, 5));
    Street* twoAbove = static_cast<Street*>(PieceOn("street", 3, 5));
    Street* threeAbove = static_cast<Street*>(PieceOn("street", 2, 5));
    Street* east = static_cast<Street*>(PieceOn("street", 5, 6));
    // Only (5, 5) is named, yet pieces two steps up are also turned, while the piece three steps
    // up keeps its unshaped rotation of 0.
    road->UpdateNeighbours(GridCoordinate(5, 5));
    EXPECT_EQ(Lane::Curved, centre->GetRenderLook());
    EXPECT_EQ(Lane::Straight, above->GetRenderLook());
    // 1.5707964f is a quarter turn, pi/2 rounded to a float.
    EXPECT_EQ(1.5707964f, above->GetRotation().y);
    EXPECT_EQ(1.5707964f, twoAbove->GetRotation().y);
    EXPECT_EQ(0.0f, threeAbove->GetRotation().y) << "three steps away";
    EXPECT_EQ(0.0f, east->GetRotation().y);
}

TEST_F(ToolsTest, ChannelPreconditionsEndTheProgram)
{
    PieceOn("street", 1, 1);
    // Type 2 is neither of the two ground types and fails first, before any check of the tile.
    X_EXPECT_FATAL(road->AddToChannel(2, GridCoordinate(1, 1)), "Invalid ChannelType!");
    X_EXPECT_FATAL(road->AddToChannel(Ground::Track, GridCoordinate(1, 1)), "TakesPart");
    // (2, 2) has no structure, so the structure check stops the call.
    X_EXPECT_FATAL(road->AddToChannel(Ground::Street, GridCoordinate(2, 2)), "HasStructure");
    // PieceOn places a piece without joining any network, so (1, 1) has no street channel to be
    // removed from.
    X_EXPECT_FATAL(road->RemoveFromChannel(Ground::Street, GridCoordinate(1, 1)), "HasChannel");
}
