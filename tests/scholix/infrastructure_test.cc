//------------------------------------------------------------------------------
//  The infrastructure, headless: opened over the shipped data (or the small
//  templates folder), with the 10 x 10 test terrain as its level, a world
//  built with the make operations and their script commands, the load
//  operations, closing and opening again.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/tools/upgradebuilder.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/network/street.h"
#include "scholix/network/bridge.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/residence.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/ticker.h"
#include "scholix/economy/crctable.h"
#include "scholix/tools/wreckingball.h"
#include "gameutil/cameracontroller.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

// Every test starts from an infrastructure that exists but is not open, with a game master holding
// the shipped prices, a ticker, and "levels:" pointing at the test terrain folder. Tests call Open
// and LoadTerrain themselves, so states before opening can be checked as well.
class InfrastructureTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup must run first, because everything below is created through its
        // ks and gt.
        WorldTest::SetUp();
        // The tools number their channels with the game object; its usual
        // place is the managers' parent here.
        ASSERT_TRUE(ks->New("game", "/game/thegame"));
        // The game master gets this list before it is created. The count of 0 means no entry of
        // kNoFiles is used; TearDown clears the list again.
        GameMaster::SetDataFileList(kNoFiles, 0);
        // The game master, the ticker and the infrastructure are all created under /game/game.
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
        // Prices are read here, before any test can reassign "data:", so they always come from the
        // shipped table.
        gm->LoadPrices(xString("data:tables/prices.xml"));
        ks->New("ticker", "/game/game/ticker");
        gt->SetSystemTime(100.0);
        // The trailing slash makes "levels:test10.x" resolve inside the terrain folder. Level
        // names are only accepted below "levels:", so this assign has to exist before any level is
        // set.
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", X_TEST_DATA_DIR "/terrain/"));
        // Creating the object does not open it. The command tests rely on this, since their first
        // lines must be refused with "not open".
        infra = static_cast<Infrastructure*>(ks->New("infrastructure", "/game/game/infrastructure"));
        ASSERT_TRUE(infra);
    }
    void TearDown() override
    {
        // Clears the list handed over in SetUp, so the game master class keeps nothing of this
        // fixture into later tests.
        GameMaster::SetDataFileList(nullptr, 0);
        WorldTest::TearDown();
    }

    // Opened, with the test terrain as the level.
    void OpenWithLevel()
    {
        // Open loads the templates and builds the child objects. LoadTerrain reads the level name
        // set on the next line, so the order matters: without an accepted name, LoadTerrain ends
        // the program on refTerrain.isvalid().
        infra->Open();
        infra->SetLevelFileName(xString("levels:test10.x"));
        infra->LoadTerrain();
    }
    // "data:" becomes the small templates folder (a track, bridges of
    // pieces 1, 2 and 3 tiles long).
    void OpenTestTemplatesWithLevel()
    {
        // "data:" must be reassigned before Open, because the templates Open loads are read from
        // there. The prices were already taken from the shipped table in SetUp.
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", X_TEST_DATA_DIR "/templates/"));
        OpenWithLevel();
    }
    // Tiles are addressed row first, as GridCoordinate(z, x). This matches the (z, x) order of the
    // make operations' cell arguments.
    Ground& Tile(int z, int x) { return infra->GetTerrain()->TileAt(GridCoordinate(z, x)); }
    void Street(int z, int x)
    {
        // Every street made here has the same template and the same object name "s". The tests
        // find streets by their tile, never by name.
        infra->MakeStreet(xString("strasse"), xString("s"), z, x);
    }
    // C++ allows no zero-length array, so the list holds one entry, and SetUp passes a count of 0
    // with it.
    static constexpr CrcTableEntry kNoFiles[1] = {{"", 0}};
    GameMaster* gm = nullptr;
    Infrastructure* infra = nullptr;
};

TEST_F(InfrastructureTest, OpenBuildsTheWorldsTreeAndCloseTearsItDown)
{
    infra->Open();
    // Each path is looked up below the infrastructure's own object. The path streamed into the
    // failure message names the child that is missing.
    for (const char* path : {"refstructures", "buildings", "streets", "tracks", "bridges", "channels", "registry",
                             "builders/factory", "builders/building", "builders/road", "builders/track",
                             "builders/bridge", "builders/wreckingball", "builders/upgrade", "levelrenderer"}) {
        EXPECT_TRUE(ks->Lookup((std::string("/game/game/infrastructure/") + path).c_str())) << path;
    }
    // All shipped templates and the buildings table loaded.
    int n = 0;
    // The reference structures are counted by walking the child list from its head. The count of
    // 48 is what Open loads from the shipped "data:" folder.
    for (xRoot* c = infra->GetRefStructures()->GetHead(); c; c = c->GetSucc()) n++;
    EXPECT_EQ(48, n);
    EXPECT_TRUE(infra->GetStructureFactory()->AreTemplatesLoaded());
    Structure* piece = infra->GetStructureFactory()->FindTemplate(xString("street_bridge_1x4"));
    ASSERT_TRUE(piece);
    EXPECT_EQ(520, piece->GetConstructionCosts());
    EXPECT_EQ(4, piece->GetFootprint().GetWidth());
    Bridge* bridge = static_cast<Bridge*>(infra->GetStructureFactory()->FindTemplate(xString("bridge_street")));
    EXPECT_TRUE(bridge->IsStreetPiece());
    EXPECT_EQ(4, bridge->GetNumBridgeResources());
    // Open alone starts no builder and loads no terrain; the terrain appears only after
    // LoadTerrain.
    EXPECT_FALSE(infra->IsAnyBuildActive());
    EXPECT_EQ(nullptr, infra->GetTerrain());
    // Once per game.
    X_EXPECT_FATAL(infra->Open(), "!refRefStructures.isvalid\\(\\)");

    infra->SetLevelFileName(xString("levels:test10.x"));
    infra->LoadTerrain();
    Terrain* terrain = infra->GetTerrain();
    ASSERT_TRUE(terrain);
    EXPECT_STREQ("terrain", terrain->GetName());
    // The terrain is a child of the infrastructure, and the building and upgrade builders receive
    // the same object, not copies of their own.
    EXPECT_EQ(infra, terrain->GetParent());
    EXPECT_EQ(terrain, infra->GetBuildingBuilder()->GetTerrain());
    EXPECT_EQ(terrain, infra->GetUpgradeBuilder()->GetTerrain());
    EXPECT_TRUE(infra->GetLevelRenderer()->IsOpen());

    // Close empties the level name, removes every child, and drops the factory and terrain
    // singletons, so a later Open can create them afresh.
    infra->Close();
    EXPECT_TRUE(infra->GetLevelFileName().IsEmpty());
    EXPECT_EQ(nullptr, infra->GetHead());
    EXPECT_FALSE(StructureFactory::HasInstance());
    EXPECT_FALSE(Terrain::HasInstance());
    // A new game opens on the same object.
    OpenWithLevel();
    EXPECT_TRUE(infra->GetTerrain());
    // Counting 48 again after reopening shows that Close released the old templates and Open
    // loaded a new set, rather than adding to a list that survived.
    EXPECT_EQ(48, [&] {
        int k = 0;
        for (xRoot* c = infra->GetRefStructures()->GetHead(); c; c = c->GetSucc()) k++;
        return k;
    }());
}

// A small world: a market at rows 4..5, columns 7..9, a street along row 6
// with a branch up column 3, a residence beside it.
TEST_F(InfrastructureTest, MakeOperationsBuildAWorld)
{
    OpenWithLevel();
    // The arguments are template, name, orientation, state, state start time, first cell (z, x)
    // and last cell (z, x). Rows 4..5 by columns 7..9 give six tiles.
    infra->MakeBuilding(xString("markt"), xString("markt"), xString("north"), xString("working"), 12.5, 4, 7, 5, 9);
    Building* market = infra->FindBuilding(xString("markt"));
    ASSERT_TRUE(market);
    Terrain* t = infra->GetTerrain();
    std::set<std::pair<int, int>> occupied;
    // Scanning all 100 tiles proves the market holds exactly its six tiles and nothing else holds
    // any.
    for (int z = 0; z < 10; z++) {
        for (int x = 0; x < 10; x++) {
            if (Tile(z, x).HasStructure()) {
                EXPECT_EQ(market, Tile(z, x).GetStructure());
                occupied.insert({z, x});
            }
        }
    }
    EXPECT_EQ((std::set<std::pair<int, int>>{{4, 7}, {4, 8}, {4, 9}, {5, 7}, {5, 8}, {5, 9}}), occupied);
    const vector3 a = t->TileToPosition(GridCoordinate(4, 7));
    const vector3 b = t->TileToPosition(GridCoordinate(5, 9));
    // The position is the midpoint of the first and last tile centres. For cells (4, 7) and (5,
    // 9), x lands on column 8's centre and z halfway between rows 4 and 5.
    EXPECT_FLOAT_EQ((a.x + b.x) * 0.5f, market->GetPosition().x);
    EXPECT_FLOAT_EQ((a.z + b.z) * 0.5f, market->GetPosition().z);
    EXPECT_EQ(GridCoordinate(4, 7), market->GetFirstCell());
    EXPECT_EQ(GridCoordinate(5, 9), market->GetLastCell());
    EXPECT_EQ(Structure::North, market->GetOrientation());
    EXPECT_EQ(Structure::Working, market->GetState());
    EXPECT_DOUBLE_EQ(12.5, market->GetStateStartTime());
    StructureRegistry* registry = infra->GetStructureRegistry();
    // Right after MakeBuilding, the registry already counts the market under specialization 13 and
    // lists it first among working buildings, so placing a building also registers it.
    ASSERT_EQ(1, registry->CountBuildingsBySpecialization(13));
    EXPECT_EQ(market, registry->GetBuildingByState(Structure::Working, 0));

    // A taken name becomes the next free "building<n>".
    infra->MakeBuilding(xString("wohnhaus_01"), xString("markt"), xString("west"), xString("idle"), 0.0, 7, 7, 8, 8);
    Building* home = static_cast<Building*>(Tile(7, 7).GetStructure());
    ASSERT_TRUE(home);
    EXPECT_STRNE("markt", home->GetName());
    EXPECT_EQ(infra->GetBuildings(), home->GetParent());

    // A third building is made in the "downgrade" state. RestoreAfterLoad later hands it to the
    // upgrade builder.
    infra->MakeBuilding(xString("wohnhaus_02"), xString("alt"), xString("north"), xString("downgrade"), 0.0, 0, 7, 1,
                        8);
    // Row 6 runs across all ten columns, so both ends of the street lie on the terrain's border.
    // The branch up column 3 meets the row at (6, 3).
    for (int x = 0; x < 10; x++) Street(6, x);
    for (int z = 3; z < 6; z++) Street(z, 3);
    Structure* corner = Tile(6, 3).GetStructure();
    EXPECT_EQ(infra->GetStreets(), corner->GetParent());
    // MakeStreet takes no state arguments, so every street it makes starts idle with a start time
    // of 0.0.
    EXPECT_EQ(Structure::Idle, corner->GetState());
    EXPECT_EQ(0.0, corner->GetStateStartTime());
    EXPECT_EQ(GridCoordinate(6, 3), corner->GetFirstCell());

    // After the level's commands: channels, shapes, then the derived state.
    infra->RebuildChannels();
    infra->UpdateAllNeighbours();
    infra->RestoreAfterLoad();
    // One channel covers both the row and the branch: (6, 0) on the row and (3, 3) at the top of
    // the branch return the same object.
    ProductDistributionChannel* channel = Tile(6, 0).GetChannel(Ground::Street);
    ASSERT_TRUE(channel);
    EXPECT_EQ(infra->GetChannels(), channel->GetParent());
    EXPECT_EQ(1, infra->GetChannels()->GetNumChildren());
    EXPECT_EQ(channel, Tile(3, 3).GetChannel(Ground::Street));
    // Both the street's ends lie on the border.
    EXPECT_TRUE(channel->IsBorderConnected());
    // The corner has three street neighbours, (6, 2), (6, 4) and (5, 3), and gets HCross. A row
    // tile with only its two row neighbours gets Straight.
    EXPECT_EQ(Lane::HCross, static_cast<::Street*>(corner)->GetRenderLook());
    EXPECT_EQ(Lane::Straight, static_cast<::Street*>(Tile(6, 1).GetStructure())->GetRenderLook());
    // The buildings beside the street joined its channel.
    EXPECT_TRUE(market->HasChannel(Ground::Street, channel));
    EXPECT_TRUE(home->HasChannel(Ground::Street, channel));
    // Restored as working, the market counts as operating from the start.
    EXPECT_TRUE(market->Operating());
    // The residence was made "idle", so restoring it does not make it operating.
    EXPECT_FALSE(home->Operating());
    // The residence restored while downgrading is the one pending.
    EXPECT_EQ(infra->FindBuilding(xString("alt")), infra->GetUpgradeBuilder()->GetDowngradeResidence());
}

// A frame draws the terrain, the bridges, and what of the rest the view
// holds.
TEST_F(InfrastructureTest, RenderDrawsTheTerrainBridgesAndWhatTheViewHolds)
{
    OpenWithLevel();
    infra->MakeBuilding(xString("markt"), xString("markt"), xString("north"), xString("idle"), 0.0, 4, 7, 5, 9);
    Street(6, 7);
    infra->MakeBridge(xString("bridge_street"), xString("b"), xString("Street"), xString("east"), xString("idle"),
                      0.0, 0, 2, 0, 4);
    // The whole world squeezed into the clip volume, and shifted out of it.
    matrix44 all;
    // Scaling every axis by 0.01 squeezes the whole 10 x 10 world inside the clip volume.
    all.m[0][0] = 0.01f;
    all.m[1][1] = 0.01f;
    all.m[2][2] = 0.01f;
    matrix44 none = all;
    // The entry m[3][0] adds 5 to each clipped x, which moves everything past the volume's edge.
    none.m[3][0] = 5.0f;
    infra->SetViewProjection(none);
    // The counter is reset before each frame, so each reading counts the objects of one Render
    // only.
    GfxObject::ResetNumRendered();
    infra->Render();
    const int outside = GfxObject::GetNumRendered();
    // The terrain and the bridge's one piece (3 tiles) are drawn anyway.
    EXPECT_EQ(2, outside);
    infra->SetViewProjection(all);
    GfxObject::ResetNumRendered();
    infra->Render();
    // With the world in view, two more objects are drawn, the market and the one street at (6, 7).
    EXPECT_EQ(outside + 2, GfxObject::GetNumRendered());
}

TEST_F(InfrastructureTest, OccupiedTilesAndBadBridgeTypesEndTheProgram)
{
    OpenWithLevel();
    infra->MakeBuilding(xString("markt"), xString("markt"), xString("north"), xString("idle"), 0.0, 4, 7, 5, 9);
    // The residence's cells, rows 3..4 by columns 6..7, include (4, 7), which the market already
    // holds.
    X_EXPECT_FATAL(infra->MakeBuilding(xString("wohnhaus_01"), xString("w"), xString("north"), xString("idle"), 0.0,
                                       3, 6, 4, 7),
                   "HasStructure");
    // A street or track over a building would take its tile away.
    X_EXPECT_FATAL(infra->MakeStreet(xString("strasse"), xString("s9"), 5, 8),
                   "Street 's9' can't be placed on tile \\(5, 8\\): it holds 'markt'");
    // The bridge type is matched case-sensitively: "Street" works in the render test, while
    // "street" ends the program.
    X_EXPECT_FATAL(infra->MakeBridge(xString("bridge_street"), xString("b"), xString("street"), xString("south"),
                                     xString("idle"), 0.0, 0, 2, 4, 2),
                   "Unknown Bridgetype: 'street'");
}

TEST_F(InfrastructureTest, BridgesAndTracksFromTheirTemplates)
{
    // With the small templates, "gleisbruecke" is a track bridge whose pieces are 1, 2 or 3 tiles
    // long.
    OpenTestTemplatesWithLevel();
    // Five tiles down column 2: a piece of 3, then one of 2.
    infra->MakeBridge(xString("gleisbruecke"), xString("bruecke"), xString("Track"), xString("south"),
                      xString("idle"), 0.0, 0, 2, 4, 2);
    auto* bridge = static_cast<Bridge*>(infra->GetBridges()->Find("bruecke"));
    ASSERT_TRUE(bridge);
    EXPECT_TRUE(bridge->IsTrackPiece());
    EXPECT_FALSE(bridge->IsStreetPiece());
    // Five tiles are covered by a 3-tile piece followed by a 2-tile piece. The pieces are named
    // after the bridge with "_structure_" and their index.
    ASSERT_EQ(2, bridge->GetNumPieces());
    EXPECT_STREQ("bruecke_structure_0", bridge->GetPieceAt(0)->GetName());
    EXPECT_STREQ("gleis_3", bridge->GetPieceAt(0)->GetResourceName().Get());
    EXPECT_STREQ("bruecke_structure_1", bridge->GetPieceAt(1)->GetName());
    EXPECT_STREQ("gleis_2", bridge->GetPieceAt(1)->GetResourceName().Get());
    EXPECT_EQ(500, bridge->GetConstructionCosts());
    // Every tile of the span, rows 0..4 in column 2, points at the bridge itself, not at its
    // pieces.
    for (int z = 0; z < 5; z++) EXPECT_EQ(bridge, Tile(z, 2).GetStructure());

    infra->MakeTrack(xString("schiene"), xString("gleis"), 7, 2);
    Structure* track = Tile(7, 2).GetStructure();
    ASSERT_TRUE(track);
    EXPECT_EQ(infra->GetTracks(), track->GetParent());
    EXPECT_TRUE(track->IsA(ks->FindClass("track")));
    // A second track on a tile that is already taken ends the program, naming the structure that
    // holds the tile.
    X_EXPECT_FATAL(infra->MakeTrack(xString("schiene"), xString("t2"), 7, 2),
                   "Track 't2' can't be placed on tile \\(7, 2\\): it holds 'gleis'");
    // A span that the pieces can't cover.
    X_EXPECT_FATAL(infra->MakeBridge(xString("langbruecke"), xString("kurz"), xString("Track"), xString("south"),
                                     xString("idle"), 0.0, 0, 5, 1, 5),
                   "does a template with the size 1x1 exist");
}

TEST_F(InfrastructureTest, FinishingABuildingRecomputesTheInfluences)
{
    OpenWithLevel();
    // The renaturation area is made in the build state. When UpdateAllInfluences runs, it does not
    // yet count toward the residence beside it.
    infra->MakeBuilding(xString("wohnhaus_01"), xString("haus"), xString("north"), xString("idle"), 0.0, 0, 2, 1, 3);
    infra->MakeBuilding(xString("rena01_03"), xString("rena"), xString("north"), xString("build"), 0.0, 0, 0, 1, 1);
    auto* home = static_cast<Residence*>(infra->FindBuilding(xString("haus")));
    // The influences must be computed once here, so that "before" holds a real sum and not an
    // untouched default.
    infra->UpdateAllInfluences();
    const int before = home->GetLivingQuality();
    // The renaturation area (influence 4 within 25 units) counts once built.
    infra->FindBuilding(xString("rena"))->SetState(Structure::Idle);
    // Only the state changed, so a rise of exactly 4 shows the SetState call itself recomputed the
    // residence's living quality.
    EXPECT_EQ(before + 4, home->GetLivingQuality());
}

TEST_F(InfrastructureTest, BuildingStateOperations)
{
    OpenWithLevel();
    infra->MakeBuilding(xString("markt"), xString("markt"), xString("north"), xString("idle"), 0.0, 4, 7, 5, 9);
    infra->MakeBuilding(xString("wohnhaus_01"), xString("haus"), xString("north"), xString("idle"), 0.0, 0, 0, 1, 1);
    infra->MakeBuilding(xString("rena01_00"), xString("rena"), xString("north"), xString("idle"), 0.0, 8, 0, 9, 1);
    Building* market = infra->FindBuilding(xString("markt"));
    auto* home = static_cast<Residence*>(infra->FindBuilding(xString("haus")));
    // Only the day count of this stamp is compared, against the power-out start.
    const GameTimeStamp date(50.0, 2, 3, 4);

    infra->SetBuildingWorkersNeeded(xString("markt"), 7);
    infra->SetBuildingStockOut(xString("markt"), 3);
    infra->AddTask(xString("markt"), xString("aufgabe"));
    infra->SetBuildingStrikeActive(xString("markt"), true, date);
    infra->SetBuildingPowerOutActive(xString("markt"), true, date);
    infra->SetBuildingFirePoints(xString("markt"), 9, true, date);
    infra->SetBuildingProductionAmount(xString("markt"), 2.5f);
    infra->SetMarketStockProduct(xString("markt"), xString("Brot"), 6);
    infra->SetResidentCount(xString("haus"), 2, 1);
    infra->SetReNaConsumerPoints(xString("rena"), 11);
    // Each value set through the infrastructure's name-based setters is read back from the
    // building object.
    EXPECT_EQ(7, market->CountWorkersNeeded());
    EXPECT_EQ(3, market->GetStockOut().GetQuantity());
    EXPECT_TRUE(market->HasTask("aufgabe"));
    EXPECT_TRUE(market->StrikeActive());
    EXPECT_TRUE(market->PowerOutActive());
    EXPECT_EQ(date.GetDayCount(), market->GetPowerOutStart().GetDayCount());
    EXPECT_TRUE(market->Burning());
    EXPECT_EQ(9, market->GetFirePoints());
    EXPECT_FLOAT_EQ(2.5f, market->GetProductionAmount());
    EXPECT_EQ(6, static_cast<Market*>(market)->GetStockProduct(Product::StringToType("Brot")).GetQuantity());
    EXPECT_EQ(2, home->GetResidentCount());
    EXPECT_EQ(1, home->GetReasonCode());
    EXPECT_EQ(11, static_cast<ReNaConsumer*>(infra->FindBuilding(xString("rena")))->GetNumConsumedPoints());

    // An unknown name fails the building lookup. A market passed to SetResidentCount fails the
    // residence class check, and the last two setters end with their own messages.
    X_EXPECT_FATAL(infra->SetBuildingStockOut(xString("nirgendwo"), 1), "building != 0");
    X_EXPECT_FATAL(infra->SetResidentCount(xString("markt"), 1, 0), "residenceClass");
    X_EXPECT_FATAL(infra->SetMarketStockProduct(xString("haus"), xString("Brot"), 1),
                   "SetMarketStockProduct\\(\\) failed! Don't found market 'haus'");
    X_EXPECT_FATAL(infra->SetReNaConsumerPoints(xString("markt"), 1),
                   "SetReNaConsumerPoints\\(\\) failed! Don't found building 'markt'");
}

TEST_F(InfrastructureTest, HomeBuildingAndLookingAtIt)
{
    OpenWithLevel();
    // Without a home building, and without a camera, nothing happens;
    // the log says so once.
    infra->LookAtHomeBuilding();
    // The log phrase may appear at most once: find and rfind agree only when there is one match,
    // or none.
    infra->LookAtHomeBuilding();
    infra->LookAtBuildingBySpecialization(8);
    EXPECT_TRUE(log.Has("there is no home building"));
    EXPECT_EQ(log.text.find("camera can't look"), log.text.rfind("camera can't look"));

    infra->MakeBuilding(xString("gaertnerei"), xString("g1"), xString("north"), xString("idle"), 0.0, 0, 0, 1, 1);
    infra->MakeBuilding(xString("gaertnerei"), xString("g2"), xString("north"), xString("idle"), 0.0, 3, 0, 4, 1);
    infra->MakeBuilding(xString("markt"), xString("m"), xString("north"), xString("idle"), 0.0, 6, 0, 7, 2);
    // Without MarkHomeBuilding, no building counts as home, even when buildings of the home's
    // specialization exist.
    EXPECT_EQ(nullptr, infra->FindHomeBuilding());
    infra->MarkHomeBuilding();
    Building* g1 = infra->FindBuilding(xString("g1"));
    Building* g2 = infra->FindBuilding(xString("g2"));
    // MarkHomeBuilding marks g1, the first gaertnerei made, and leaves g2 unmarked.
    EXPECT_TRUE(g1->IsHomeBuilding());
    EXPECT_FALSE(g2->IsHomeBuilding());
    EXPECT_EQ(g1, infra->FindHomeBuilding());
    infra->LookAtHomeBuilding();
    infra->LookAtBuildingBySpecialization(13);
    // With no camera set, the look-at calls return without creating one.
    EXPECT_EQ(nullptr, infra->GetCamera());

    // A null start yields the first building of the specialization. Each later call yields the
    // next one, and after the last, g2, it returns null instead of wrapping around.
    EXPECT_EQ(g1, infra->FindNextBuildingBySpecialization(8, nullptr));
    EXPECT_EQ(g2, infra->FindNextBuildingBySpecialization(8, g1));
    EXPECT_EQ(nullptr, infra->FindNextBuildingBySpecialization(8, g2));
}

TEST_F(InfrastructureTest, TheCameraGetsItsBoundsAndLooksAtBuildings)
{
    OpenWithLevel();
    CameraController cam(ks);
    // A null camera ends the program. A real one is passed on to the building, road and track
    // builders and to the wrecking ball.
    X_EXPECT_FATAL(infra->SetCamera(nullptr), "v != 0");
    infra->SetCamera(&cam);
    EXPECT_EQ(&cam, infra->GetCamera());
    EXPECT_EQ(&cam, infra->GetBuildingBuilder()->GetCamera());
    EXPECT_EQ(&cam, infra->GetRoadBuilder()->GetCamera());
    EXPECT_EQ(&cam, infra->GetTrackBuilder()->GetCamera());
    EXPECT_EQ(&cam, infra->GetWreckingBall()->GetCamera());
    // A 10 x 10 map shows all of it: the corner tiles' centres.
    Terrain* t = infra->GetTerrain();
    // On a 10 x 10 map the look-at bounds are the centres of the corner tiles (0, 0) and (9, 9).
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(0, 0)).x, cam.GetMinLookAt().x);
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(0, 0)).z, cam.GetMinLookAt().z);
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(9, 9)).x, cam.GetMaxLookAt().x);
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(9, 9)).z, cam.GetMaxLookAt().z);

    const vector3 start(1.0f, 2.0f, 3.0f);
    cam.SetLookAt(start);
    infra->MakeBuilding(xString("markt"), xString("m"), xString("north"), xString("idle"), 0.0, 6, 0, 7, 2);
    infra->MakeBuilding(xString("gaertnerei"), xString("g1"), xString("north"), xString("idle"), 0.0, 3, 4, 4, 5);
    infra->MakeBuilding(xString("gaertnerei"), xString("g2"), xString("north"), xString("idle"), 0.0, 0, 0, 1, 1);
    // No home building yet: the camera stays.
    infra->LookAtHomeBuilding();
    EXPECT_FLOAT_EQ(start.x, cam.GetLookAt().x);
    EXPECT_FLOAT_EQ(start.z, cam.GetLookAt().z);
    // Only the home and research specializations are looked at.
    infra->LookAtBuildingBySpecialization(13);
    EXPECT_FLOAT_EQ(start.x, cam.GetLookAt().x);
    infra->LookAtBuildingBySpecialization(8);
    const vector3 g1 = infra->FindBuilding(xString("g1"))->GetPosition();
    EXPECT_FLOAT_EQ(g1.x, cam.GetLookAt().x);
    EXPECT_FLOAT_EQ(g1.z, cam.GetLookAt().z);

    // SetHomeBuilding marks g2 directly, and LookAtHomeBuilding then moves the camera to g2 in all
    // three coordinates.
    infra->FindBuilding(xString("g2"))->SetHomeBuilding(true);
    infra->LookAtHomeBuilding();
    const vector3 g2 = infra->FindBuilding(xString("g2"))->GetPosition();
    EXPECT_FLOAT_EQ(g2.x, cam.GetLookAt().x);
    EXPECT_FLOAT_EQ(g2.y, cam.GetLookAt().y);
    EXPECT_FLOAT_EQ(g2.z, cam.GetLookAt().z);
    // g1 and g2 differ in x, so the camera did move between the two look-ats.
    EXPECT_NE(g1.x, g2.x);

    // A map of 30 rows and 40 columns keeps 10 tiles off its rim.
    infra->Close();
    // Close also drops the camera, so SetCamera must be called again after reopening.
    EXPECT_EQ(nullptr, infra->GetCamera());
    xtest::TempDir big;
    // A terrain-class level made by a setup line alone, with 30 rows and 40 columns.
    xtest::WriteFile(big.File("big.x"), "# $parser:xtclserver$ $class:terrain$\n.setup 30 40 10.0 10.0\n# Eof\n");
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", (big.Path() + "/").c_str()));
    infra->Open();
    infra->SetLevelFileName(xString("levels:big.x"));
    infra->LoadTerrain();
    infra->SetCamera(&cam);
    t = infra->GetTerrain();
    // A 10-tile margin is kept on every side: the bounds are (10, 10) and (30 - 10, 40 - 10) =
    // (20, 30).
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(10, 10)).x, cam.GetMinLookAt().x);
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(10, 10)).z, cam.GetMinLookAt().z);
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(20, 30)).x, cam.GetMaxLookAt().x);
    EXPECT_FLOAT_EQ(t->TileToPosition(GridCoordinate(20, 30)).z, cam.GetMaxLookAt().z);
}

TEST_F(InfrastructureTest, LevelFileNamesStayBelowTheLevelsFolder)
{
    struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"levels:test10.x", true},
        {"levels:terrains/level1.x", true},
        {"levels:a..b.x", true},
        {"levels:", false},
        {"levels:../data/buildings/markt.x", false},
        {"levels:terrains/../../x.x", false},
        {"levels:terrains\\..\\x.x", false},
        {"levels:/etc/passwd", false},
        {"levels:home:data/x.x", false},
        {"home:levels/test10.x", false},
        {"/tmp/test10.x", false},
        {"test10.x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ok, Infrastructure::IsLevelFileName(c.name));
    }
    infra->Open();
    std::string error;
    // The script command returns an error quoting the rule and logs the refused name; the level
    // name stays empty.
    EXPECT_FALSE(Tcl("/game/game/infrastructure.setlevelfilename home:data/buildings/markt.x", &error));
    EXPECT_NE(std::string::npos, error.find("only files below \"levels:\"")) << error;
    EXPECT_TRUE(log.Has("refused level file 'home:data/buildings/markt.x'"));
    EXPECT_TRUE(infra->GetLevelFileName().IsEmpty());
    // The C++ caller's name is refused the same way.
    infra->SetLevelFileName(xString("levels:../x.x"));
    EXPECT_TRUE(infra->GetLevelFileName().IsEmpty());
    EXPECT_FALSE(Tcl("/game/game/infrastructure.open", &error));
    X_EXPECT_FATAL(infra->LoadTerrain(), "refTerrain.isvalid\\(\\)");

    // A level file of another class is not run.
    ASSERT_TRUE(Tcl("/game/game/infrastructure.setlevelfilename levels:test10.map"));
    EXPECT_FALSE(Tcl("/game/game/infrastructure.open", &error));
    EXPECT_NE(std::string::npos, error.find("gives no terrain")) << error;
    EXPECT_FALSE(infra->HasTerrain());
    // After that failure, a proper name and open in one script still load the terrain.
    ASSERT_TRUE(Tcl("/game/game/infrastructure.setlevelfilename levels:test10.x; /game/game/infrastructure.open"));
    EXPECT_TRUE(infra->HasTerrain());
}

// A level script that builds with the commands; each bad line is refused
// and changes nothing.
TEST_F(InfrastructureTest, CommandsBuildAndRefuseBadLines)
{
    const std::string I = "/game/game/infrastructure.";
    std::string error;
    // Commands are refused before Open ("not open") and after Open without a terrain ("no
    // terrain").
    EXPECT_FALSE(Tcl(I + "makestreet strasse s 0 0", &error));
    EXPECT_NE(std::string::npos, error.find("not open")) << error;
    infra->Open();
    EXPECT_FALSE(Tcl(I + "makestreet strasse s 0 0", &error));
    EXPECT_NE(std::string::npos, error.find("no terrain")) << error;
    ASSERT_TRUE(Tcl(I + "setlevelfilename levels:test10.x; " + I + "open"));
    // Several commands run in one script. The bridge spans rows 0..4 in column 2, five tiles.
    ASSERT_TRUE(Tcl(I + "makebuilding markt m north working 3.5 4 7 5 9; " + I + "makestreet strasse s1 6 7; " + I +
                    "makebridge bridge_street b Street south idle 0 0 2 4 2; " + I +
                    "setbuildingstockout m 2; " + I + "setmarketstock m Brot 5; " + I +
                    "setbuildingfirepoints m 3 false 10 1 2 3; " + I + "lookathomebuilding"));
    // A strike started on the 28th keeps the running clock's day.
    ASSERT_TRUE(Tcl(I + "setbuildingstrikeactive m true 10 1 2 28; " + I + "setbuildingstrikeactive m false 0 0 0 0"));
    EXPECT_TRUE(infra->FindBuilding(xString("m")));
    EXPECT_TRUE(Tile(6, 7).GetStructure());
    auto* bridge = static_cast<Bridge*>(infra->GetBridges()->Find("b"));
    ASSERT_TRUE(bridge);
    // Five tiles: the shipped street bridge's longest piece.
    ASSERT_EQ(1, bridge->GetNumPieces());
    EXPECT_STREQ("street_bridge_1x5", bridge->GetPieceAt(0)->GetResourceName().Get());

    struct {
        std::string line;
        const char* error;
    } refused[] = {
        {"makebuilding nirgendwo x north idle 0 0 0 1 1", "no building template 'nirgendwo'"},
        {"makebuilding strasse x north idle 0 0 0 1 1", "no building template 'strasse'"},
        {"makebuilding markt x north idle 0 5 8 6 10", "do not lie on the 10 x 10 terrain"},
        {"makebuilding markt x north idle 0 1 1 0 0", "do not lie on the 10 x 10 terrain"},
        {"makebuilding markt x north idle 0 3 6 4 8", "tile (4, 7) holds 'm' already"},
        {"makebuilding markt x north gebaut 0 0 0 1 2", "unknown state 'gebaut'"},
        {"makebuilding markt x north idle -1 0 0 1 2", "state start time"},
        {"makebuilding markt a/b north idle 0 0 0 1 2", "is no plain object name"},
        {"makestreet markt s2 0 0", "no street template 'markt'"},
        {"makestreet strasse s2 -1 0", "do not lie on the 10 x 10 terrain"},
        {"makestreet strasse s2 5 8", "tile (5, 8) holds 'm' already"},
        {"maketrack strasse t 0 0", "no track template 'strasse'"},
        {"makebridge bridge_street b2 street south idle 0 0 5 4 5", "Unknown Bridgetype: 'street'"},
        {"makebridge markt b2 Street south idle 0 0 5 4 5", "no bridge template 'markt'"},
        {"setbuildingstockout nirgendwo 1", "no building 'nirgendwo'"},
        {"setbuildingstockout m -1", "quantity"},
        {"setbuildingstockin m Gold 1", "unknown product 'Gold'"},
        {"setbuildingstockin m Medikamente 1", "takes no 'Medikamente'"},
        {"setbuildingworkersneeded m 0", "workers"},
        {"setresidentcount m 1 0", "is no residence"},
        {"addtask m {}", "task"},
        {"setbuildingfirepoints m -1 true 0 0 1 1", "fire points"},
        {"setbuildingstrikeactive m true 0 0 13 1", "month"},
        {"setbuildingpoweroutactive m true 0 0 1 29", "day"},
        {"setbuildingproductionamount m -0.5", "production amount"},
        {"setmarketstock nirgendwo Brot 1", "no market 'nirgendwo'"},
        {"setmarketstock m Arbeiter 1", "keeps no 'Arbeiter'"},
        {"setmarketstock s1 Brot 1", "no market 's1'"},
        {"setrenaconsumerpoints m 1", "no renaturation area 'm'"},
        {"open", "a terrain is loaded already"},
    };
    // The counts taken before the bad lines must be the same after them, which proves each refused
    // line changed nothing.
    int streets = infra->GetStreets()->GetNumChildren();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.line);
        // Each line gets the infrastructure prefix, and its error must contain the expected text.
        EXPECT_FALSE(Tcl(I + r.line, &error));
        EXPECT_NE(std::string::npos, error.find(r.error)) << error;
    }
    // One building, one bridge, and the stock values from the earlier good lines all remain
    // unchanged.
    EXPECT_EQ(1, infra->GetBuildings()->GetNumChildren());
    EXPECT_EQ(streets, infra->GetStreets()->GetNumChildren());
    EXPECT_EQ(1, infra->GetBridges()->GetNumChildren());
    EXPECT_EQ(2, infra->FindBuilding(xString("m"))->GetStockOut().GetQuantity());
    EXPECT_EQ(5, infra->FindMarket(xString("m"))->GetStockProduct(Product::StringToType("Brot")).GetQuantity());

    // A tool deleted by a script line leaves nothing to build with.
    ASSERT_TRUE(Tcl("delete /game/game/infrastructure/builders/road"));
    EXPECT_FALSE(Tcl(I + "makestreet strasse s3 0 0", &error));
    EXPECT_NE(std::string::npos, error.find("not open")) << error;
}

// A track down column 5 crossed by a street along row 4: the crossing
// joins the two street halves, and leaves them when a street beside it
// is wrecked.
TEST_F(InfrastructureTest, ALevelCrossingJoinsAndLeavesTheStreetNetwork)
{
    OpenTestTemplatesWithLevel();
    // Track runs down all of column 5. Street is laid on row 4 at columns 3, 4, 6 and 7, leaving
    // (4, 5) as a track tile between the two halves.
    for (int z = 0; z < 10; z++) infra->MakeTrack(xString("schiene"), xString("t"), z, 5);
    for (int x : {3, 4, 6, 7}) infra->MakeStreet(xString("weg"), xString("s"), 4, x);
    infra->RebuildChannels();
    infra->UpdateAllNeighbours();
    infra->RestoreAfterLoad();
    auto* crossing = static_cast<Lane*>(Tile(4, 5).GetStructure());
    // The crossing tile becomes a street piece with the LCross look. It joins the street channel
    // of both halves and keeps the track channel shared with (0, 5).
    EXPECT_EQ(Lane::LCross, crossing->GetRenderLook());
    EXPECT_TRUE(crossing->IsStreetPiece());
    ProductDistributionChannel* street = Tile(4, 3).GetChannel(Ground::Street);
    ASSERT_TRUE(street);
    EXPECT_EQ(street, Tile(4, 5).GetChannel(Ground::Street));
    EXPECT_EQ(street, Tile(4, 7).GetChannel(Ground::Street));
    EXPECT_EQ(Tile(0, 5).GetChannel(Ground::Track), Tile(4, 5).GetChannel(Ground::Track));

    // As the wrecking ball leaves a street: out of its network, then the
    // shapes around it.
    Tile(4, 6).GetStructure()->SetState(Structure::TearDown);
    infra->GetRoadBuilder()->RemoveFromChannel(Ground::Street, GridCoordinate(4, 6));
    infra->GetRoadBuilder()->UpdateNeighbours(GridCoordinate(4, 6));
    // After (4, 6) is gone, the crossing stops being a street piece and holds no street channel,
    // so (4, 3) and (4, 7) no longer share a channel.
    EXPECT_FALSE(crossing->IsStreetPiece());
    EXPECT_FALSE(Tile(4, 5).HasChannel(Ground::Street));
    EXPECT_NE(Tile(4, 3).GetChannel(Ground::Street), Tile(4, 7).GetChannel(Ground::Street));
}

// A town of streets and buildings updates each piece's shape once after a
// load; the shapes are those the walk over every tile's neighbourhood
// gives, for a random street pattern with pieces being torn down in it.
TEST_F(InfrastructureTest, OneShapeUpdatePerPieceGivesTheWalksShapes)
{
    OpenWithLevel();
    infra->MakeBuilding(xString("wohnhaus_01"), xString("haus"), xString("north"), xString("working"), 0.0, 0, 0, 1,
                        1);
    // A fixed seed makes the street pattern and the torn pieces the same on every run.
    x_srand(2024);
    for (int z = 0; z < 10; z++) {
        for (int x = 0; x < 10; x++) {
            // x_rand is only drawn for free tiles, so the sequence depends on the residence's four
            // tiles staying where they are.
            if (!Tile(z, x).HasStructure() && (x_rand() % 3 != 0)) Street(z, x);
        }
    }
    int torn = 0;
    for (int z = 0; z < 10; z++) {
        for (int x = 0; x < 10; x++) {
            if (!Tile(z, x).HasStructure()) continue;
            Structure* s = Tile(z, x).GetStructure();
            // The && draws a number only for tiles outside the residence. The residence is never
            // torn down, and the draw order follows from that.
            if ((s != Tile(0, 0).GetStructure()) && (x_rand() % 9 == 0)) {
                s->SetState(Structure::TearDown);
                torn++;
            }
        }
    }
    // The seed must tear down at least one piece, otherwise the torn case goes unchecked.
    ASSERT_GT(torn, 0);
    infra->RebuildChannels();
    infra->UpdateAllNeighbours();
    struct Shape {
        int look;
        float yaw;
    };
    // Shapes are collected in the same row-then-column order each time, so index i names the same
    // tile in both vectors.
    auto shapes = [this]() {
        std::vector<Shape> all;
        for (int z = 0; z < 10; z++) {
            for (int x = 0; x < 10; x++) {
                if (!Tile(z, x).HasStructure()) continue;
                auto* lane = dynamic_cast<Lane*>(Tile(z, x).GetStructure());
                if (lane) all.push_back(Shape{lane->GetRenderLook(), lane->GetRotation().y});
            }
        }
        return all;
    };
    const std::vector<Shape> once = shapes();
    std::set<int> looks;
    for (const Shape& s : once) looks.insert(s.look);
    // At least four different looks show the random pattern includes more than straight pieces.
    EXPECT_GE(looks.size(), 4u) << "straight, curved, junction and crossing pieces";
    for (int z = 0; z < 10; z++) {
        // Updating the neighbourhood of every tile again must not change any look or yaw, so the
        // single pass above already gave final shapes.
        for (int x = 0; x < 10; x++) infra->GetRoadBuilder()->UpdateNeighbours(GridCoordinate(z, x));
    }
    const std::vector<Shape> walked = shapes();
    ASSERT_EQ(once.size(), walked.size());
    for (size_t i = 0; i < once.size(); i++) {
        EXPECT_EQ(walked[i].look, once[i].look) << i;
        // Yaws are compared exactly, because both passes compute them with the same code.
        EXPECT_EQ(walked[i].yaw, once[i].yaw) << i;
    }
}
