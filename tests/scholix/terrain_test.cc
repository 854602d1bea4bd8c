//------------------------------------------------------------------------------
//  The terrain: its file, tiles and ground names, positions and tiles,
//  footprint snapping, ground picking, border channels, debug displays,
//  level overlay and cloud opacity.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/crctable.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/renaturation.h"
#include "scene/xshapenode.h"
#include "scene/xtransformnode.h"
#include "support/xtestprocess.h"
#include <cmath>
#include <cstdint>
#include <unistd.h>

// WorldTest provides the kernel, the terrain pointer, the renderer, LoadTerrain and the Tcl runner
// used throughout.
class TerrainTest : public WorldTest {};

TEST_F(TerrainTest, LoadsFromItsScriptThroughTheKernel)
{
    // The test terrain has 10 by 10 tiles, each 10 units square, so the grid spans -50..50 on both
    // axes.
    LoadTerrain();
    EXPECT_STREQ("terrain", terrain->GetClass()->GetName());
    EXPECT_EQ(terrain, Terrain::Instance());
    ASSERT_TRUE(terrain->Initialized());
    EXPECT_EQ(10, terrain->GetWidth());
    EXPECT_EQ(10, terrain->GetHeight());
    EXPECT_EQ(10.0f, terrain->GetTileWidth());
    EXPECT_EQ(10.0f, terrain->GetTileHeight());
    EXPECT_STREQ("home:export/terrains/test10.n2", terrain->GetVisual().GetResourceName().Get());
    EXPECT_TRUE(terrain->GetVisual().GetLoadResource());

    struct {
        int z, x, type;
    } cases[] = {{0, 0, Ground::Stone}, {1, 1, Ground::Stone}, {0, 9, Ground::Water}, {6, 2, Ground::Agrar},
                 {5, 5, Ground::Grass}, {9, 9, Ground::Water}};
    for (const auto& c : cases) {
        Ground& g = terrain->TileAt(GridCoordinate(c.z, c.x));
        EXPECT_EQ(c.type, g.GetGroundType()) << c.z << "," << c.x;
        EXPECT_TRUE(g.IsUsable());
        // Tile centres: x * 10 + 5 - 50 along x, the same along z.
        EXPECT_FLOAT_EQ(c.x * 10.0f - 45.0f, g.GetPositionX());
        EXPECT_FLOAT_EQ(c.z * 10.0f - 45.0f, g.GetPositionZ());
    }
    // The loaded terrain is the same object found under its kernel path.
    EXPECT_TRUE(ks->Lookup("/game/game/infrastructure/terrain") == terrain);
}

TEST_F(TerrainTest, GroundNamesAreExactAndUnnamedTilesStayGrass)
{
    // The grid has 2 rows and 3 columns of unit tiles. "Grass" with a capital and "sand" are set
    // as names the terrain does not take.
    ASSERT_TRUE(Tcl("new terrain /t; /t.setup 2 3 1.0 1.0; /t.set grass 0 0; /t.set Grass 0 1; /t.set sand 0 2; "
                    "/t.set agrar 1 0"));
    Terrain* t = Terrain::Instance();
    struct {
        int z, x, type;
        bool usable;
        float px, pz;
    } cases[] = {
        {0, 0, Ground::Grass, true, -1.0f, -0.5f},
        {0, 1, Ground::Grass, false, 0.0f, -0.5f},
        {0, 2, Ground::Grass, false, 1.0f, -0.5f},
        {1, 0, Ground::Agrar, true, -1.0f, 0.5f},
        // Never named: a fresh tile.
        {1, 2, Ground::Grass, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        Ground& g = t->TileAt(GridCoordinate(c.z, c.x));
        EXPECT_EQ(c.type, g.GetGroundType()) << c.z << "," << c.x;
        EXPECT_EQ(c.usable, g.IsUsable()) << c.z << "," << c.x;
        EXPECT_FLOAT_EQ(c.px, g.GetPositionX()) << c.z << "," << c.x;
        EXPECT_FLOAT_EQ(c.pz, g.GetPositionZ()) << c.z << "," << c.x;
    }
    std::string r;
    ASSERT_TRUE(Tcl("/t.initialized", &r));
    EXPECT_EQ("true", r);
}

TEST_F(TerrainTest, BadLinesAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(Tcl("new terrain /t"));
    Terrain* t = Terrain::Instance();
    std::string r;
    // Any set before setup is refused.
    EXPECT_FALSE(Tcl("/t.set stone 0 0", &r));
    EXPECT_NE(std::string::npos, r.find("setup first")) << r;
    struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"/t.setup 0 4 1 1", "rows 0 is outside"},
        {"/t.setup 4 -1 1 1", "columns -1 is outside"},
        {"/t.setup 4 4 0 1", "tile height 0 is outside"},
        {"/t.setup 4 4 1 -2", "tile width -2 is outside"},
        {"/t.setup 100000 100000 1 1", "rows 100000 is outside"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Tcl(c.line, &r)) << c.line;
        EXPECT_NE(std::string::npos, r.find(c.message)) << c.line << ": " << r;
        // A refused setup leaves the terrain uninitialized.
        EXPECT_FALSE(t->Initialized());
    }
    ASSERT_TRUE(Tcl("/t.setup 3 4 1 1"));
    for (const char* line : {"/t.set stone 3 0", "/t.set stone 0 4", "/t.set stone -1 0"}) {
        EXPECT_FALSE(Tcl(line, &r)) << line;
        // Rows run 0..2 and columns 0..3, so row 3, column 4 and row -1 all fall outside.
        EXPECT_NE(std::string::npos, r.find("outside the 3 x 4 grid")) << r;
    }
    // The same range check is fatal when reached from C++ instead of from a script.
    X_EXPECT_FATAL(t->TileAt(GridCoordinate(0, -1)), "ValidIndex\\(i\\)");
}

// A row's tiles stand exactly (to the bit) where TileToPosition puts
// them, on tile sizes that do not add up evenly too.
TEST_F(TerrainTest, RowsOfRunsPlaceTilesAtTheirExactPositions)
{
    // The tile height is 0.7 and the width 1.3, sizes whose running sums are not exact in floating
    // point.
    ASSERT_TRUE(Tcl("new terrain /t; /t.setup 4 7 0.7 1.3"));
    ASSERT_TRUE(Tcl("/t.setrow 3 \"stone*3 water*4\""));
    Terrain* t = Terrain::Instance();
    for (int x = 0; x < 7; x++) {
        const GridCoordinate tile(3, x);
        const vector3 p = t->TileToPosition(tile);
        // The exact comparison requires the row command to compute each position with the same
        // arithmetic as TileToPosition.
        EXPECT_EQ(p.x, t->TileAt(tile).GetPositionX()) << x;
        EXPECT_EQ(p.z, t->TileAt(tile).GetPositionZ()) << x;
    }
}

// A row in runs sets the same tiles as one ".set" per tile; a bad row is
// refused whole.
TEST_F(TerrainTest, RowsOfRunsMatchTileByTileAndBadRowsChangeNothing)
{
    ASSERT_TRUE(Tcl("new terrain /t; /t.setup 3 5 1.0 2.0; "
                    "/t.set stone 0 0; /t.set water 0 1; /t.set water 0 2; /t.set sand 0 3; /t.set agrar 0 4"));
    // The runs mix a bare name (count 1), a doubled space and an explicit count of 1 to cover the
    // tokenizer's forms. Together they cover the same five columns as row 0.
    ASSERT_TRUE(Tcl("/t.setrow 1 \"stone water*2  sand*1 agrar\""));
    Terrain* t = Terrain::Instance();
    for (int x = 0; x < 5; x++) {
        const Ground& a = t->TileAt(GridCoordinate(0, x));
        const Ground& b = t->TileAt(GridCoordinate(1, x));
        EXPECT_EQ(a.GetGroundType(), b.GetGroundType()) << x;
        EXPECT_EQ(a.IsUsable(), b.IsUsable()) << x;
        EXPECT_FLOAT_EQ(a.GetPositionX(), b.GetPositionX()) << x;
        // Row 1 lies one tile height (1.0) further along z than row 0.
        EXPECT_FLOAT_EQ(a.GetPositionZ() + 1.0f, b.GetPositionZ()) << x;
    }
    EXPECT_EQ(Ground::Water, t->TileAt(GridCoordinate(1, 2)).GetGroundType());

    // Row 2 becomes all water, the baseline that every refused line below must leave untouched.
    ASSERT_TRUE(Tcl("/t.setrow 2 water*5"));
    std::string r;
    struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"/t.setrow 2 stone*4", "holds 4 tiles, the grid has 5 columns"},
        {"/t.setrow 2 \"stone*4 grass grass\"", "more than 5 tiles"},
        {"/t.setrow 2 stone*6", "bad count for 'stone'"},
        {"/t.setrow 2 stone*0", "bad count"},
        {"/t.setrow 2 stone*-1", "bad count"},
        {"/t.setrow 2 stone*", "bad count"},
        {"/t.setrow 2 stone*99999999999999999999", "bad count"},
        {"/t.setrow 2 \"stone*2x grass*3\"", "bad count"},
        {"/t.setrow 2 \"*5\"", "without a ground name"},
        {"/t.setrow 2 \"\"", "holds 0 tiles"},
        {"/t.setrow 3 grass*5", "row 3 is outside"},
        {"/t.setrow -1 grass*5", "row -1 is outside"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Tcl(c.line, &r)) << c.line;
        EXPECT_NE(std::string::npos, r.find(c.message)) << c.line << ": " << r;
        // All five tiles are rechecked after each refusal, showing that no partial row was
        // written.
        for (int x = 0; x < 5; x++) EXPECT_EQ(Ground::Water, t->TileAt(GridCoordinate(2, x)).GetGroundType()) << c.line;
    }
}

TEST_F(TerrainTest, PositionsGiveTilesClampedAtTheEdges)
{
    LoadTerrain();
    // The grid runs from -50 to 50 along both axes.
    struct {
        float x, z;
        int row, col;
    } cases[] = {
        {0.0f, 0.0f, 5, 5},
        {-50.0f, -50.0f, 0, 0},
        {-49.999f, 49.999f, 9, 0},
        // The far edge belongs to the last row and column.
        {50.0f, 50.0f, 9, 9},
        // A hair below the far edge must not round past the grid.
        {std::nextafter(50.0f, 0.0f), std::nextafter(50.0f, 0.0f), 9, 9},
        {-500.0f, 1250.0f, 9, 0},
        {1e30f, -1e30f, 0, 9},
        {-2.5f, 9.95f, 5, 4},
    };
    for (const auto& c : cases) {
        // The height is set to 7 on purpose; only x and z pick the tile.
        GridCoordinate t = terrain->PositionToTile(vector3(c.x, 7.0f, c.z));
        EXPECT_EQ(c.row, t.GetZ()) << c.x << "," << c.z;
        EXPECT_EQ(c.col, t.GetX()) << c.x << "," << c.z;
    }
}

TEST_F(TerrainTest, FootprintsSnapOntoWholeTilesInsideTheGrid)
{
    LoadTerrain();
    struct {
        int h, w;
        vector3 mouse;
        vector3 expected;
    } cases[] = {
        // Over tile (0, 0): a 2 x 2 sits on the corner between (0, 0) and
        // (1, 1), a 3 x 3 on the centre of (1, 1).
        {2, 2, vector3(-45.0f, 0.0f, -45.0f), vector3(-40.0f, 0.0f, -40.0f)},
        {3, 3, vector3(-45.0f, 0.0f, -45.0f), vector3(-35.0f, 0.0f, -35.0f)},
        {1, 1, vector3(-45.0f, 0.0f, -45.0f), vector3(-45.0f, 0.0f, -45.0f)},
        // At the far corner the footprint is pulled back inside.
        {2, 2, vector3(45.0f, 0.0f, 45.0f), vector3(40.0f, 0.0f, 40.0f)},
        {3, 3, vector3(45.0f, 0.0f, 45.0f), vector3(35.0f, 0.0f, 35.0f)},
        // Rows and columns apart: 2 rows by 3 columns.
        {2, 3, vector3(2.5f, 0.0f, 2.5f), vector3(5.0f, 0.0f, 10.0f)},
    };
    for (const auto& c : cases) {
        vector3 p = terrain->SnapFootprintPosition(c.mouse, Footprint(c.h, c.w));
        // The tolerance absorbs float rounding in the snapped centre.
        EXPECT_TRUE(p.IsEqual(c.expected, 1e-5f)) << c.h << "x" << c.w << " -> " << p.x << "," << p.z;
    }
}

// The world matrix of a camera at `pos` whose view axis (its -z) points
// along `look`, in row-vector form.
static matrix44 CameraWorld(const vector3& pos, const vector3& x, const vector3& y, const vector3& z)
{
    // The three axes and the position are written in as given, with no normalising, so callers
    // pass unit, orthogonal axes.
    matrix44 m;
    m.SetAxis(0, x);
    m.SetAxis(1, y);
    m.SetAxis(2, z);
    m.SetTranslation(pos);
    return m;
}

TEST_F(TerrainTest, MouseRaysMeetTheGround)
{
    // The camera's projection: 60 degrees, square, near 0.5, far 500.
    matrix44 invProj;
    invProj.PerspFovRh(1.0471976f, 1.0f, 0.5f, 500.0f);
    // ScreenToGround takes the inverse projection, so the test stops if the projection cannot be
    // inverted.
    ASSERT_TRUE(invProj.Invert());
    // Looking straight down from 100 units above (15, 20).
    matrix44 down = CameraWorld(vector3(15.0f, 100.0f, 20.0f), vector3(1, 0, 0), vector3(0, 0, -1), vector3(0, 1, 0));
    vector3 centre = Terrain::ScreenToGround(vector2(0.5f, 0.5f), 0.5f, invProj, down);
    EXPECT_TRUE(centre.IsEqual(vector3(15.0f, 0.0f, 20.0f), 1e-3f)) << centre.x << "," << centre.y << "," << centre.z;
    // Right of the centre lies at larger x; further down the window at
    // larger z (the camera's up is -z).
    vector3 right = Terrain::ScreenToGround(vector2(0.75f, 0.5f), 0.5f, invProj, down);
    // Only a bound is checked: a quarter of the screen off centre lands well over 2.5 units to the
    // side.
    EXPECT_GT(right.x, 17.5f);
    EXPECT_NEAR(20.0f, right.z, 1e-3f);
    vector3 lower = Terrain::ScreenToGround(vector2(0.5f, 0.75f), 0.5f, invProj, down);
    EXPECT_GT(lower.z, 22.5f);
    EXPECT_NEAR(0.0f, lower.y, 1e-3f);

    // Looking level along -z: the ray never meets the ground.
    matrix44 level = CameraWorld(vector3(15.0f, 25.0f, 20.0f), vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1));
    // A ray parallel to the ground has no hit, which is reported as the zero vector.
    EXPECT_EQ(vector3(0.0f, 0.0f, 0.0f), Terrain::ScreenToGround(vector2(0.5f, 0.5f), 0.5f, invProj, level));

    LoadTerrain();
    GridCoordinate t = terrain->ScreenToTile(vector2(0.5f, 0.5f), Footprint(1, 1), 0.5f, invProj, down);
    // The ground point (15, 0, 20) on the loaded grid gives column (15 + 50) / 10 = 6.5, which
    // becomes 6, and row (20 + 50) / 10 = 7.
    EXPECT_EQ(GridCoordinate(7, 6), t);
    EXPECT_EQ(nullptr, terrain->GetStructureAtScreen(vector2(0.5f, 0.5f), 0.5f, invProj, down));
    auto* house = static_cast<Structure*>(ks->New("structure", "/house"));
    terrain->TileAt(t).SetStructure(house);
    // The structure is found through the tile under the screen point, so placing it on tile t
    // makes the same ray return it.
    EXPECT_EQ(house, terrain->GetStructureAtScreen(vector2(0.5f, 0.5f), 0.5f, invProj, down));
}

TEST_F(TerrainTest, BorderChannelsAreThoseOnEdgeTiles)
{
    LoadTerrain();
    auto channel = [&](const char* name) {
        return static_cast<ProductDistributionChannel*>(
            ks->New("productdistributionchannel", (std::string("/channels/") + name).c_str()));
    };
    ProductDistributionChannel* north = channel("north");
    ProductDistributionChannel* eastTrack = channel("easttrack");
    ProductDistributionChannel* inner = channel("inner");
    ProductDistributionChannel* cornerTrack = channel("cornertrack");
    terrain->TileAt(GridCoordinate(0, 4)).SetChannel(Ground::Street, north);
    terrain->TileAt(GridCoordinate(5, 9)).SetChannel(Ground::Track, eastTrack);
    terrain->TileAt(GridCoordinate(4, 4)).SetChannel(Ground::Street, inner);
    // inner is also put on inner tiles for street and track, which must not make it a border
    // channel.
    terrain->TileAt(GridCoordinate(1, 1)).SetChannel(Ground::Track, inner);
    // Both slots of one edge tile.
    terrain->TileAt(GridCoordinate(9, 0)).SetChannel(Ground::Street, inner);
    terrain->TileAt(GridCoordinate(9, 0)).SetChannel(Ground::Track, cornerTrack);
    // inner also sat on edge tile (9, 0) until this clear, so only channels still on an edge tile
    // when marking runs count.
    terrain->TileAt(GridCoordinate(9, 0)).ClearChannel(Ground::Street);

    terrain->MarkBorderChannels();
    EXPECT_TRUE(north->IsBorderConnected());
    EXPECT_TRUE(eastTrack->IsBorderConnected());
    EXPECT_TRUE(cornerTrack->IsBorderConnected());
    EXPECT_FALSE(inner->IsBorderConnected());
}

TEST_F(TerrainTest, DebugDisplaysCycleAndModeTwoTintsByNetwork)
{
    LoadTerrain();
    EXPECT_EQ(0, terrain->GetShowLogic());
    std::vector<int> modes;
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(Tcl("/game/game/infrastructure/terrain.toggleshowlogic"));
        modes.push_back(terrain->GetShowLogic());
    }
    // Each toggle moves one mode on, and after 2 it wraps back to 0.
    EXPECT_EQ((std::vector<int>{1, 2, 0}), modes);

    struct {
        uint n;
        vector4 color;
    } colors[] = {
        {0u, vector4(0.0f, 0.0f, 0.0f, 0.5f)},
        {0xffu, vector4(1.0f, 63.0f / 255.0f, 15.0f / 255.0f, 0.5f)},
        {0x1234u, vector4(0x34 / 255.0f, 0x8d / 255.0f, 0x23 / 255.0f, 0.5f)},
    };
    for (const auto& c : colors) {
        EXPECT_TRUE(Terrain::ChannelColor(c.n).IsEqual(c.color, 1e-6f)) << c.n;
    }

    auto* street = static_cast<ProductDistributionChannel*>(ks->New("productdistributionchannel", "/channels/a"));
    auto* house = static_cast<Structure*>(ks->New("structure", "/house"));
    auto* lone = static_cast<Structure*>(ks->New("structure", "/lone"));
    terrain->TileAt(GridCoordinate(3, 3)).SetStructure(house);
    terrain->TileAt(GridCoordinate(3, 3)).SetChannel(Ground::Street, street);
    terrain->TileAt(GridCoordinate(3, 4)).SetStructure(lone);
    terrain->ToggleShowLogic();
    // The two toggles from mode 0 select mode 2, where rendering tints structures by network.
    terrain->ToggleShowLogic();
    terrain->Render();
    EXPECT_TRUE(house->IsTintPending());
    // The tint is the ChannelColor of the street channel's pointer value cut to an unsigned int,
    // so each channel gets its own colour.
    EXPECT_TRUE(house->GetTint().IsEqual(Terrain::ChannelColor((uint)(uintptr_t)street), 0.0f));
    // lone has no channel on its tile and gets no tint.
    EXPECT_FALSE(lone->IsTintPending());

    // Headless the ground markers find no node and draw nothing; the
    // terrain's own visual is still rendered.
    terrain->ToggleShowLogic();
    terrain->ToggleShowLogic();
    // Two more toggles from mode 2 pass through 0 to 1.
    ASSERT_EQ(1, terrain->GetShowLogic());
    GfxObject::ResetNumRendered();
    terrain->Render();
    EXPECT_EQ(1, GfxObject::GetNumRendered());
}

TEST_F(TerrainTest, TheOverlayTakesTheMiningSpotOnceItIsSet)
{
    const CrcTableEntry noFiles[1] = {{"", 0}};
    // An empty data file list with count 0 is installed for the game master. It is cleared again
    // at the end so later tests do not see it.
    GameMaster::SetDataFileList(noFiles, 0);
    ks->New("population", "/game/game/population");
    GameMaster* gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    LoadTerrain();
    terrain->ShowLevelOverlay(true);
    EXPECT_TRUE(terrain->IsLevelOverlayShown());
    // With no mining spot set, the shown overlay has no resource, and rendering draws only the
    // terrain's own visual.
    EXPECT_FALSE(terrain->GetLevelOverlay().HasResource());
    GfxObject::ResetNumRendered();
    terrain->Render();
    EXPECT_EQ(1, GfxObject::GetNumRendered());

    terrain->ShowLevelOverlay(false);
    gm->SetMiningSpot(xString("levels:terrains/level_01.x"));
    // The overlay takes the mining spot when it is shown, so it is hidden first and shown again
    // after setting it.
    terrain->ShowLevelOverlay(true);
    EXPECT_STREQ("levels:terrains/level_01.x", terrain->GetLevelOverlay().GetResourceName().Get());
    EXPECT_TRUE(terrain->GetLevelOverlay().IsUserResource());
    EXPECT_EQ(vector3(0.0f, 0.0f, 0.0f), terrain->GetLevelOverlay().GetPosition());
    terrain->Render();
    // The counter was not reset, so the 3 is the 1 from before plus 2 drawn by this render.
    EXPECT_EQ(3, GfxObject::GetNumRendered());
    GameMaster::SetDataFileList(nullptr, 0);
}

// The overlay's name comes from level and saved-game files and loads as an
// object script: only the game's own existing files are taken.
TEST_F(TerrainTest, OverlayNamesOutsideTheGamesOwnFilesAreRefused)
{
    LoadTerrain();
    struct {
        const char* name;
        bool taken;
    } cases[] = {{"", false},
                 {"levels:terrains/level_01.x", true},
                 {"data:resource.x", true},
                 {"levels:overlays/missing.n2", false},
                 {"save:crafted.x", false},
                 {"home:levels/terrains/level_01.x", false},
                 {"/tmp/crafted.x", false},
                 {"levels:../levels/terrains/level_01.x", false}};
    for (const auto& c : cases) EXPECT_EQ(c.taken, Terrain::IsAcceptableOverlay(c.name)) << c.name;

    GameMaster* gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    gm->SetMiningSpot(xString("save:crafted.x"));
    terrain->ShowLevelOverlay(true);
    EXPECT_TRUE(terrain->IsLevelOverlayShown());
    // A refused spot still shows the overlay, but with no resource loaded.
    EXPECT_FALSE(terrain->GetLevelOverlay().HasResource());
}

TEST(TerrainClouds, OpacityFollowsTheRenaturationShare)
{
    struct {
        int percent;
        float alpha;
    } cases[] = {{0, 1.0f}, {30, 0.7f}, {100, 0.0f}, {150, 0.0f}, {-20, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.alpha, Terrain::CloudAlpha(c.percent)) << c.percent;
}

TEST(TerrainClouds, OneLayerCoversAsTheTwoDo)
{
    // What shows through two layers of alpha a is (1 - a) squared.
    struct {
        float alpha;
        float combined;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.75f}, {0.7f, 0.91f}, {1.0f, 1.0f}, {-0.5f, 0.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_NEAR(c.combined, Terrain::CombinedCloudAlpha(c.alpha), 1e-6f) << c.alpha;
}

// Elements filed anywhere in the level renderer's tree.
static int FiledElements(LevelRenderer* r)
{
    int n = 0;
    // Elements can sit in any node of the quad tree, so every node is summed.
    for (int i = 0; i < r->GetQuadTree().GetNumNodes(); i++) n += r->GetQuadTree().GetNode(i)->GetNumElements();
    return n;
}

TEST_F(TerrainTest, TheGroundModelIsFiledPieceByPieceOnlyWithASceneServer)
{
    xtest::TempDir dir;
    // The model has a ground node with three pieces and a cloud layer whose only child is a plain
    // root, not a shape node.
    xtest::WriteFile(dir.File("model.x"),
                     "# ---\n# $parser:xtclserver$ $class:xroot$\n# ---\n"
                     "new xroot model\n\tsel model\n"
                     "\tnew xroot ground\n\t\tsel ground\n"
                     "\t\tnew xroot piece0\n\t\tnew xroot piece1\n\t\tnew xroot piece2\n\tsel ..\n"
                     "\tnew xroot dreckwolke_layer1\n\t\tsel dreckwolke_layer1\n\t\tnew xroot shape\n\tsel ..\n"
                     "sel ..\n# ---\n# Eof\n");
    LoadTerrain();
    terrain->SetVisualRepresentation(xString(dir.File("model.x").c_str()));

    // Headless: nothing is bound, nothing filed, the clouds are not looked
    // for, and rendering goes on.
    terrain->SetupGroundModel();
    EXPECT_EQ(0, FiledElements(renderer));
    EXPECT_FALSE(terrain->GetVisual().HasNode());
    terrain->Render();

    // An object at the scene server's path is what turns off the headless path.
    ks->New("xroot", "/sys/servers/scene");
    terrain->SetupGroundModel();
    ASSERT_TRUE(terrain->GetVisual().HasNode());
    // The model loads under /resource, named after its file without the extension.
    EXPECT_TRUE(ks->Lookup("/resource/model/model/ground/piece2"));
    // Each of the three ground pieces is filed separately.
    EXPECT_EQ(3, FiledElements(renderer));

    matrix44 all;
    all.m[0][0] = 0.01f;
    all.m[1][1] = 0.01f;
    all.m[2][2] = 0.01f;
    GfxObject::ResetNumRendered();
    renderer->Render(all);
    // With this matrix all three filed pieces are rendered.
    EXPECT_EQ(3, GfxObject::GetNumRendered());

    // The cloud layer's first child is no shape node: no cloud is drawn,
    // and rendering goes on.
    terrain->Render();
}

// Whether the cloud layer's transform node of a loaded model file draws.
static bool CloudShown(xKernelServer* ks, const char* file, const char* layer)
{
    // The resource name is the file name without its extension, followed by the model's layer
    // path.
    std::string path = std::string("/resource/") + file + "/model/" + layer;
    auto* node = static_cast<xTransformNode*>(ks->Lookup(path.c_str()));
    return node && node->GetActive();
}

// The "MatDiffuse" of the cloud shape node of a loaded model file.
static vector4 CloudColour(xKernelServer* ks, const char* file, const char* layer)
{
    std::string path = std::string("/resource/") + file + "/model/" + layer + "/s";
    auto* shape = static_cast<xShapeNode*>(ks->Lookup(path.c_str()));
    // The -1 vector lets a test tell a missing node or colour apart from a real alpha of 0 or 1.
    if (!shape || !shape->GetShaderParams().IsParameterValid(xShaderState::MatDiffuse)) return vector4(-1, -1, -1, -1);
    xFloat4 c = shape->GetShaderParams().GetArg(xShaderState::MatDiffuse).GetFloat4();
    return vector4(c.x, c.y, c.z, c.w);
}

TEST_F(TerrainTest, TheCloudLayersFadeWithTheRenaturationKeepingTheirColour)
{
    xtest::TempDir dir;
    auto layer = [](int n, const char* colour) {
        // Each layer is a transform node with one shape node, s, and an optional colour line. An
        // empty colour leaves the shape without MatDiffuse.
        return "\tnew xtransformnode dreckwolke_layer" + std::to_string(n) + "\n\t\tsel dreckwolke_layer" +
               std::to_string(n) + "\n\t\tnew xshapenode s\n\t\t\tsel s\n" + colour + "\t\t\tsel ..\n\t\tsel ..\n";
    };
    auto model = [&](const std::string& layers) {
        return "# ---\n# $parser:xtclserver$ $class:xtransformnode$\n# ---\n"
               "new xtransformnode model\n\tsel model\n" + layers + "sel ..\n# ---\n# Eof\n";
    };
    const char* brown = "\t\t\t.setvector \"MatDiffuse\" 0.5 0.4 0.3 1.0\n";
    // Grey starts at alpha 0.9, so the loop below shows that alpha is replaced, not scaled (30 %
    // gives 0.7, not 0.63).
    const char* grey = "\t\t\t.setvector \"MatDiffuse\" 0.6 0.6 0.6 0.9\n";
    xtest::WriteFile(dir.File("both.x"), model(layer(1, brown) + layer(2, grey)));
    xtest::WriteFile(dir.File("one.x"), model(layer(1, brown)));
    // In bare, the second layer has no colour of its own.
    xtest::WriteFile(dir.File("bare.x"), model(layer(1, brown) + layer(2, "")));
    auto* rena = static_cast<Renaturation*>(ks->New("renaturation", "/game/game/renaturation"));
    rena->Open();
    // With a maximum of 100 points, each point counts as one percent of renaturation.
    rena->SetMaxPoints(100);
    LoadTerrain();
    ks->New("xroot", "/sys/servers/scene");

    // A level whose visual holds only one layer leaves it as it is.
    rena->AddPoints(50);
    // Adding and then taking 50 points sets the share to 50 %.
    rena->TakePoints(50);
    terrain->SetVisualRepresentation(xString(dir.File("one.x").c_str()));
    terrain->Render();
    // A file with only one layer is left as it is, so its alpha stays 1.0 despite the 50 % share.
    EXPECT_FLOAT_EQ(1.0f, CloudColour(ks, "one", "dreckwolke_layer1").w);
    // A layer without a colour of its own keeps none; the other still fades.
    terrain->SetVisualRepresentation(xString(dir.File("bare.x").c_str()));
    terrain->Render();
    EXPECT_FLOAT_EQ(0.5f, CloudColour(ks, "bare", "dreckwolke_layer1").w);
    // The uncoloured layer is given no MatDiffuse, so the helper still returns -1.
    EXPECT_FLOAT_EQ(-1.0f, CloudColour(ks, "bare", "dreckwolke_layer2").w);
    // Gone at 100 %: the faded layer is not drawn, the one of its own
    // colour still is.
    rena->AddPoints(50);
    rena->TakePoints(50);
    terrain->Render();
    EXPECT_FALSE(CloudShown(ks, "bare", "dreckwolke_layer1"));
    // At 100 % the coloured layer fades to nothing and is switched off, while the uncoloured
    // second layer stays active.
    EXPECT_TRUE(CloudShown(ks, "bare", "dreckwolke_layer2"));

    terrain->SetVisualRepresentation(xString(dir.File("both.x").c_str()));
    const struct {
        int percent;
        float alpha;
    } cases[] = {{0, 1.0f}, {30, 0.7f}, {100, 0.0f}};
    for (const auto& c : cases) {
        // The level's points are cleared first so each case starts from 0 % instead of adding to
        // the previous one.
        rena->RemoveLevelPoints(rena->GetNumPointsInLevel());
        if (c.percent > 0) {
            rena->AddPoints(c.percent);
            rena->TakePoints(c.percent);
        }
        terrain->Render();
        vector4 c1 = CloudColour(ks, "both", "dreckwolke_layer1"), c2 = CloudColour(ks, "both", "dreckwolke_layer2");
        EXPECT_FLOAT_EQ(c.alpha, c1.w) << c.percent;
        EXPECT_FLOAT_EQ(c.alpha, c2.w) << c.percent;
        // Only alpha changes; the red and blue of brown and the green of grey are kept.
        EXPECT_FLOAT_EQ(0.5f, c1.x);
        EXPECT_FLOAT_EQ(0.3f, c1.z);
        EXPECT_FLOAT_EQ(0.6f, c2.y);
        // A layer gone entirely is not drawn; the low set's one layer
        // (the first) stays while any cloud is left.
        EXPECT_EQ(c.percent < 100, CloudShown(ks, "both", "dreckwolke_layer1")) << c.percent;
        EXPECT_EQ(c.percent < 100, CloudShown(ks, "both", "dreckwolke_layer2")) << c.percent;
        Terrain::SetOneCloudLayer(true);
        terrain->Render();
        EXPECT_EQ(c.percent < 100, CloudShown(ks, "both", "dreckwolke_layer1")) << c.percent;
        EXPECT_FALSE(CloudShown(ks, "both", "dreckwolke_layer2")) << c.percent;
        // The one-layer setting is static, so it is switched back and rendered again before the
        // next case and the later tests.
        Terrain::SetOneCloudLayer(false);
        terrain->Render();
    }
    // Renaturation was created by this test and is released here.
    rena->Release();
}

TEST(TerrainGenerator, ReproducesTheTestTerrainAndRejectsBrokenMaps)
{
    // The generator is a Python script, so the test is skipped where python3 is missing.
    if (!xtest::HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    xtest::TempDir dir;
    const std::vector<std::string> tool = {"python3", std::string(X_HOME_DIR) + "/content/terraingen"};
    const std::string data(X_TEST_DATA_DIR "/terrain/");
    std::string out = dir.File("test10.x");
    std::vector<std::string> argv = tool;
    argv.insert(argv.end(), {"--visual", "home:export/terrains/test10.n2", "-o", out, data + "test10.map"});
    xtest::RunResult run = xtest::Run(argv);
    ASSERT_EQ(0, run.status) << xtest::Join(argv) << "\n" << run.err;
    // The generated file must match the stored test terrain byte for byte.
    EXPECT_EQ(xtest::ReadFile(data + "test10.x"), xtest::ReadFile(out));

    const struct {
        const char* map;
        std::vector<std::string> args;
    } broken[] = {{"gsg\ngxg\n", {}}, {"gsg\ngg\n", {}}, {"# nothing\n\n", {}}, {"gg\n", {"--tile-width", "0"}}};
    for (const auto& b : broken) {
        xtest::WriteFile(dir.File("bad.map"), b.map);
        std::string bad = dir.File("bad.x");
        argv = tool;
        argv.insert(argv.end(), b.args.begin(), b.args.end());
        argv.insert(argv.end(), {"--visual", "v", "-o", bad, dir.File("bad.map")});
        EXPECT_NE(0, xtest::Run(argv).status) << b.map;
        // A failed run must leave no output file behind.
        EXPECT_NE(0, access(bad.c_str(), F_OK)) << b.map;
    }
}
