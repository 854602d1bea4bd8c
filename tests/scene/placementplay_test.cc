//------------------------------------------------------------------------------
//  The placement tools in play on the offscreen driver: a game on a river
//  level seen straight from above, the game's input script, and the mouse
//  and keys as window events, frame by frame through the game's trigger
//  and render. A house follows the mouse, turns and is placed; a bridge
//  joins the banks' streets; the wrecking ball tears a street down; a road
//  is dragged along an L-shaped path and joins the street it touches; a
//  station beside a track to the level's edge exports, and a grain train
//  runs on the line.
//------------------------------------------------------------------------------
#include "scene/shadingfixture.h"
#include "app/headless.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "platform/display/xoswindow.h"
#include "script/xtclserver.h"
#include "shell/scholixserver.h"
#include "scholix/flow/game.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/crctable.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/network/bridge.h"
#include "scholix/buildings/exporter.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/product.h"
#include "scholix/economy/productvisualizationdescription.h"
#include "scholix/flow/visualizationmanager.h"
#include "scholix/flow/trackproductvisualization.h"
#include "kernel/xtimeserver.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/buildings/statisticmanager.h"
#include "gameutil/audioplayer.h"
#include "gameutil/preferences.h"
#include "mathlib/transform44.h"
#include "mathlib/xmath.h"
#include "support/xtclrun.h"
#include "support/xtestsupport.h"
#include <SDL2/SDL_keycode.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

class PlacementPlayTest : public ShadingTest {
protected:
    void SetUp() override
    {
        ShadingTest::SetUp();
        xFileServer2* fs = ks->GetFileServer();
        ASSERT_TRUE(fs->SetAssign("home", X_HOME_DIR "/"));
        ASSERT_TRUE(fs->SetAssign("data", "home:data/"));
        ASSERT_TRUE(fs->SetAssign("meshes", X_HOME_DIR "/export/meshes"));
        ASSERT_TRUE(fs->SetAssign("levels", X_TEST_DATA_DIR "/levels/"));
        OpenScene();
        auto* locale = static_cast<xLocaleServer*>(ks->New("xlocaleserver", "/sys/servers/locale"));
        ASSERT_TRUE(locale && locale->Open());
        locale->AddLocaleTable("data:tables/locale.xml");
        tcl = static_cast<xTclServer*>(ks->Lookup("/sys/servers/script"));
        ASSERT_TRUE(tcl);
        std::string result;
        ASSERT_TRUE(xtest::RunTcl(tcl, xtest::ReadFile(X_HOME_DIR "/data/scripts/input.tcl"), &result)) << result;
        app = x_headlessstartup(ks);
        ASSERT_TRUE(app);
        ks->PushCwd(ks->Lookup("/"));
        resources = ks->Load("data:resource.x");
        ks->PopCwd();
        ASSERT_TRUE(resources);
        ASSERT_TRUE(ks->Lookup("/resource/wreckingball"));
        GameMaster::SetDataFileList(kNoFiles, 0);
        ASSERT_TRUE(app->LevelLoad("rivertown"));
        game = Game::Instance();
        game->SetPaused(false);
        infra = static_cast<Infrastructure*>(ks->Lookup("/game/game/infrastructure"));
        ASSERT_TRUE(infra);
        terrain = infra->GetTerrain();
        // Straight down from 150 units over the middle of the level,
        // screen right along +x and screen down along +z.
        camera = matrix44();
        camera.SetAxis(0, vector3(1, 0, 0));
        camera.SetAxis(1, vector3(0, 0, -1));
        camera.SetAxis(2, vector3(0, 1, 0));
        camera.SetTranslation(vector3(0.0f, kHeight, 0.0f));
        // Far enough to see the ground, so that the pixels can be read.
        gfx->SetCamera(xCamera2(60.0f, 800.0f / 600.0f, 0.1f, 1000.0f));
        matrix44 invProjection = gfx->GetCamera().GetProjection();
        invProjection.Invert();
        FeedbackManager::Instance()->SetPickView(0.1f, invProjection, camera);
    }
    void TearDown() override
    {
        if (Game::HasInstance() && Game::Instance()->IsOpen()) Game::Instance()->Close();
        x_headlessshutdown(ks);
        GameMaster::SetDataFileList(nullptr, 0);
        if (resources) resources->Release();
        if (xRoot* l = ks->Lookup("/sys/servers/locale")) l->Release();
        ShadingTest::TearDown();
    }

    // The window pixel over the centre of the tile (or, with the offsets
    // in tiles, beside it).
    void MouseTo(int z, int x, float dz = 0.0f, float dx = 0.0f)
    {
        PixelOf(z, x, dz, dx, mouseX, mouseY);
        xOsInjectMouseMove(WindowId(), mouseX, mouseY);
    }
    void PixelOf(int z, int x, float dz, float dx, int& px, int& py)
    {
        const vector3 p = terrain->TileToPosition(GridCoordinate(z, x));
        const float halfHeight = kHeight * std::tan(30.0f * 3.14159265f / 180.0f);
        const float halfWidth = halfHeight * 800.0f / 600.0f;
        px = (int)std::lround(400.0f + (p.x + dx * 10.0f) / halfWidth * 400.0f);
        py = (int)std::lround(300.0f + (p.z + dz * 10.0f) / halfHeight * 300.0f);
    }
    // The colours of every other pixel over the tiles from (z, x0) to
    // (z, x1), as one list.
    std::vector<int> PixelsOver(int z, int x0, int x1)
    {
        int left, top, right, bottom;
        PixelOf(z, x0, -0.5f, -0.5f, left, top);
        PixelOf(z, x1, 0.5f, 0.5f, right, bottom);
        std::vector<int> all;
        for (int y = top; y <= bottom; y += 2) {
            for (int x = left; x <= right; x += 2) {
                const std::vector<int> c = RgbAt(x, y);
                all.insert(all.end(), c.begin(), c.end());
            }
        }
        return all;
    }
    void Button(int button, bool down) { xOsInjectButton(WindowId(), button, down, mouseX, mouseY); }
    void Click(int button)
    {
        Button(button, true);
        Button(button, false);
    }
    void Key(int symbol)
    {
        xOsInjectKey(WindowId(), symbol, true, false);
        xOsInjectKey(WindowId(), symbol, false, false);
    }
    // One frame of the game as the program runs it.
    void Frame()
    {
        clock += 0.05;
        gfx->Trigger();
        input->Trigger(clock);
        game->Trigger();
        ASSERT_TRUE(scene->BeginScene(camera));
        game->Render();
        scene->RenderScene();
        scene->EndScene();
        scene->PresentScene();
        input->FlushEvents();
    }
    Ground& Tile(int z, int x) { return terrain->TileAt(GridCoordinate(z, x)); }
    static std::string Area(const Structure* s)
    {
        return std::to_string(s->GetFirstCell().GetZ()) + "," + std::to_string(s->GetFirstCell().GetX()) + "-" +
               std::to_string(s->GetLastCell().GetZ()) + "," + std::to_string(s->GetLastCell().GetX());
    }

    static constexpr float kHeight = 150.0f;
    static constexpr CrcTableEntry kNoFiles[1] = {{"", 0}};
    xTclServer* tcl = nullptr;
    ScholixServer* app = nullptr;
    xRoot* resources = nullptr;
    Game* game = nullptr;
    Infrastructure* infra = nullptr;
    Terrain* terrain = nullptr;
    int mouseX = 0, mouseY = 0;
    double clock = 1.0;
};

} // namespace

TEST_F(PlacementPlayTest, HouseBridgeAndWreckingBallByMouseAndKeys)
{
    GameScore* score = GameScore::Instance();
    BuildingBuilder* houses = infra->GetBuildingBuilder();

    // The 2 x 3 house follows the mouse.
    infra->StartBuildBuilding("markt");
    Building* house = houses->GetBuilding();
    ASSERT_TRUE(house);
    house->SetOrientation("north");
    MouseTo(3, 3);
    Frame();
    Frame();
    EXPECT_EQ("3,2-4,4", Area(house));
    EXPECT_TRUE(house->IsPlaceable());
    MouseTo(12, 4);
    Frame();
    Frame();
    EXPECT_EQ("12,3-13,5", Area(house));
    // "r" turns it.
    Key(SDLK_r);
    Frame();
    EXPECT_STREQ("east", house->GetOrientationName());
    Frame();
    EXPECT_EQ("11,4-13,5", Area(house));
    // A click places it there and pays.
    const int money = score->GetMoney();
    Click(0);
    Frame();
    EXPECT_FALSE(houses->BuildActive());
    EXPECT_EQ(0u, std::string(house->GetName()).find("building"));
    EXPECT_EQ(money - house->GetConstructionCosts(), score->GetMoney());
    EXPECT_EQ(Structure::Build, house->GetState());
    for (int z = 11; z <= 13; z++) {
        for (int x = 4; x <= 5; x++) EXPECT_EQ(house, Tile(z, x).GetStructure()) << z << "," << x;
    }
    EXPECT_FALSE(Tile(11, 3).HasStructure());

    // A second preview, discarded by a right click, costs nothing.
    infra->StartBuildBuilding("markt");
    const std::string second = std::string("/game/game/infrastructure/buildings/") + houses->GetBuilding()->GetName();
    MouseTo(3, 12);
    Frame();
    Click(1);
    Frame();
    EXPECT_FALSE(houses->BuildActive());
    EXPECT_FALSE(ks->Lookup(second.c_str()));
    EXPECT_EQ(money - house->GetConstructionCosts(), score->GetMoney());

    // The bridge over the river joins both banks' streets into one network.
    ASSERT_NE(Tile(8, 6).GetChannel(Ground::Street), Tile(8, 10).GetChannel(Ground::Street));
    BridgeBuilder* bridges = infra->GetBridgeBuilder();
    infra->StartBuildBridge("bridge_street");
    Structure* bridge = bridges->GetPreviewBridge();
    MouseTo(8, 8);
    Frame();
    EXPECT_TRUE(bridges->BuildAreaValid());
    EXPECT_EQ("8,7-8,9", Area(bridge));
    EXPECT_STREQ("west", bridge->GetOrientationName());
    Click(0);
    Frame();
    EXPECT_FALSE(bridges->BuildActive());
    EXPECT_EQ(Structure::Build, bridge->GetState());
    for (int x = 3; x <= 12; x++) {
        EXPECT_EQ(Tile(8, 3).GetChannel(Ground::Street), Tile(8, x).GetChannel(Ground::Street)) << x;
    }

    // Held over three pieces of street, the ball tears down one a frame;
    // the network is split with the first.
    WreckingBall* ball = infra->GetWreckingBall();
    infra->StartWreckingBall();
    MouseTo(8, 4);
    Frame();
    Button(0, true);
    Frame();
    EXPECT_EQ(Structure::TearDown, Tile(8, 4).GetStructure()->GetState());
    EXPECT_NE(Tile(8, 3).GetChannel(Ground::Street), Tile(8, 5).GetChannel(Ground::Street));
    for (int x : {5, 6}) {
        MouseTo(8, x);
        Frame();
        EXPECT_EQ(Structure::TearDown, Tile(8, x).GetStructure()->GetState()) << x;
    }
    Button(0, false);
    Frame();
    EXPECT_EQ(Structure::Idle, Tile(8, 3).GetStructure()->GetState());
    EXPECT_TRUE(ball->BuildActive());
    // The ball hangs over the cursor's tile, drawn from its scene resource.
    EXPECT_TRUE(ball->GetBall().HasNode());
    EXPECT_FLOAT_EQ(terrain->TileToPosition(GridCoordinate(8, 6)).x, ball->GetCursorPosition().x);
    Click(1);
    Frame();
    EXPECT_FALSE(ball->BuildActive());
}

TEST_F(PlacementPlayTest, ARoadDraggedByTheMouseIsPreviewedPieceByPieceAndLaidOnRelease)
{
    GameScore* score = GameScore::Instance();
    RoadBuilder2* road = infra->GetRoadBuilder();
    auto shapes = [road]() {
        std::string s;
        for (int i = 0; i < road->GetPathSize(); i++) s += (i ? " " : "") + std::to_string(road->GetPathTile(i).shape);
        return s;
    };
    infra->StartBuildRoad("strasse", "");
    ASSERT_TRUE(road->BuildActive());
    Lane* placeable = static_cast<Lane*>(road->GetPreviewPiece());
    const int costs = placeable->GetConstructionCosts();
    ASSERT_GT(costs, 0);

    // Five columns right and two rows down onto the river: the cursor tile
    // cannot be built, so the rows go first.
    MouseTo(9, 2);
    Frame();
    // (The first frame loads what it draws.)
    Frame();
    const std::vector<int> streetsBefore = PixelsOver(8, 3, 6);
    Button(0, true);
    Frame();
    MouseTo(11, 7);
    Frame();
    EXPECT_EQ("2 2 3 1 1 1 1 1", shapes());
    EXPECT_FALSE(road->GetPathTile(7).placeable);
    // What the player sees is what would be laid: every element at its own
    // tile, the placeable ones as the road, the blocked ones red.
    Lane* blocked = static_cast<Lane*>(road->GetBlockedPreviewPiece());
    std::string seen;
    for (int g = 0; g < scene->GetNumGroups(); g++) {
        const xSceneServer::Group& group = scene->GetGroup(g);
        if (group.parentIndex >= 0) continue;
        for (Lane* piece : {placeable, blocked}) {
            for (GfxObject* visual : {&piece->GetStraightVisual(), &piece->GetCurvedVisual()}) {
                if (group.renderContext != &visual->GetRenderContext()) continue;
                const vector3 at(group.modelTransform.m[3][0], 0.0f, group.modelTransform.m[3][2]);
                const GridCoordinate tile = terrain->PositionToTile(at);
                const bool red = group.renderContext->GetShaderOverrides().IsParameterValid(
                    xShaderState::StringToParam("MatDiffuse"));
                seen += std::to_string(tile.GetZ()) + "," + std::to_string(tile.GetX()) +
                        (piece == blocked ? (red ? "r " : "b ") : (red ? "R " : "p "));
            }
        }
    }
    std::string path;
    for (int i = 0; i < road->GetPathSize(); i++) {
        const DragBuilder::PathTile& e = road->GetPathTile(i);
        path += std::to_string(e.tile.GetZ()) + "," + std::to_string(e.tile.GetX()) + (e.placeable ? "p " : "r ");
    }
    EXPECT_EQ(path, seen);
    // On the screen the red stays with the blocked pieces: the streets on
    // row 8, drawn with the same materials, look as they did before the
    // drag, also in the frame after.
    Frame();
    EXPECT_TRUE(streetsBefore == PixelsOver(8, 3, 6));
    Click(1);
    Frame();
    EXPECT_FALSE(road->IsPlacementActive());
    Button(0, false);
    Frame();

    // Up from the grass onto the stone corner, where nothing can be built:
    // the pieces there are drawn red.
    MouseTo(3, 1);
    Frame();
    Button(0, true);
    Frame();
    MouseTo(1, 1);
    Frame();
    ASSERT_EQ(3, road->GetPathSize());
    EXPECT_FALSE(road->GetPathTile(1).placeable);
    for (int z = 1; z <= 2; z++) {
        int px, py;
        PixelOf(z, 1, 0.0f, 0.0f, px, py);
        const std::vector<int> seen = RgbAt(px, py);
        EXPECT_GT(seen[0], 100) << z;
        EXPECT_LT(seen[1], 60) << z;
        EXPECT_LT(seen[2], 60) << z;
    }
    // Dropped: the one piece follows the mouse again, straight along the
    // columns on a tile without neighbours, although the path drew its
    // visual turned down the rows last.
    Click(1);
    Frame();
    Button(0, false);
    Frame();
    int idle = 0;
    for (int g = 0; g < scene->GetNumGroups(); g++) {
        const xSceneServer::Group& group = scene->GetGroup(g);
        if (group.parentIndex >= 0) continue;
        for (GfxObject* visual : {&blocked->GetStraightVisual(), &blocked->GetCurvedVisual()}) {
            EXPECT_NE(group.renderContext, &visual->GetRenderContext());
        }
        if (group.renderContext != &placeable->GetStraightVisual().GetRenderContext()) continue;
        idle++;
        const vector3 at = terrain->TileToPosition(GridCoordinate(1, 1));
        EXPECT_NEAR(at.x, group.modelTransform.m[3][0], 1e-3f);
        EXPECT_NEAR(at.z, group.modelTransform.m[3][2], 1e-3f);
        const matrix44 unturned;
        for (int r = 0; r < 3; r++) {
            for (int k = 0; k < 3; k++) EXPECT_NEAR(unturned.m[r][k], group.modelTransform.m[r][k], 1e-3f) << r << k;
        }
    }
    EXPECT_EQ(1, idle);

    // Five columns right and two rows down on grass, beside the street on
    // row 8.
    const int money = score->GetMoney();
    const int streets = infra->GetStreets()->GetNumChildren();
    MouseTo(9, 1);
    Frame();
    Button(0, true);
    Frame();
    MouseTo(11, 6);
    Frame();
    ASSERT_EQ("1 1 1 1 1 6 2 2", shapes());
    // Each element went to the scene at its own tile with its own turn.
    static const float turns[7] = {0.0f, 0.0f, (float)(X_PI / 2), (float)X_PI, (float)(3 * X_PI / 2),
                                   (float)(X_PI / 2), 0.0f};
    int found = 0;
    for (int g = 0; g < scene->GetNumGroups(); g++) {
        const xSceneServer::Group& group = scene->GetGroup(g);
        if (group.parentIndex >= 0) continue;
        const bool straight = (group.renderContext == &placeable->GetStraightVisual().GetRenderContext());
        const bool curved = (group.renderContext == &placeable->GetCurvedVisual().GetRenderContext());
        if (!straight && !curved) continue;
        ASSERT_LT(found, road->GetPathSize());
        const DragBuilder::PathTile& e = road->GetPathTile(found);
        EXPECT_EQ(e.shape <= 2, straight) << found;
        EXPECT_TRUE(e.placeable) << found;
        transform44 expected;
        expected.SetEuler(vector3(0.0f, turns[e.shape], 0.0f));
        expected.SetPosition(terrain->TileToPosition(e.tile) + vector3(0.0f, 0.07f, 0.0f));
        const matrix44& m = expected.GetMatrix();
        for (int r = 0; r < 4; r++) {
            for (int k = 0; k < 4; k++) EXPECT_NEAR(m.m[r][k], group.modelTransform.m[r][k], 1e-3f) << found;
        }
        // Placeable road pieces keep their own colours.
        EXPECT_FALSE(group.renderContext->GetShaderOverrides().IsParameterValid(
            xShaderState::StringToParam("MatDiffuse")));
        found++;
    }
    EXPECT_EQ(8, found);

    Button(0, false);
    Frame();
    EXPECT_FALSE(road->IsPlacementActive());
    EXPECT_TRUE(road->BuildActive());
    EXPECT_EQ(money - 8 * costs, score->GetMoney());
    EXPECT_EQ(streets + 8, infra->GetStreets()->GetNumChildren());
    const int tiles[8][2] = {{9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}, {10, 6}, {11, 6}};
    int last = 0;
    for (const auto& t : tiles) {
        ASSERT_TRUE(Tile(t[0], t[1]).HasStructure()) << t[0] << "," << t[1];
        Structure* s = Tile(t[0], t[1]).GetStructure();
        const std::string name = s->GetName();
        ASSERT_EQ(0u, name.find("street")) << name;
        EXPECT_GT(std::stoi(name.substr(6)), last) << name;
        last = std::stoi(name.substr(6));
        EXPECT_EQ(Structure::Build, s->GetState());
        // The new network and the street on row 8 share one channel.
        EXPECT_EQ(Tile(8, 3).GetChannel(Ground::Street), Tile(t[0], t[1]).GetChannel(Ground::Street));
    }
    AudioPlayer* audio = AudioPlayer::Instance();
    const int sound = audio->FindSoundIndex("BuildRoad");
    ASSERT_GE(sound, 0);
    EXPECT_TRUE(audio->GetSound(sound).hasPosition);
    EXPECT_TRUE(audio->GetSound(sound).position.IsEqual(terrain->TileToPosition(GridCoordinate(11, 6)), 1e-3f));
    Click(1);
    Frame();
    EXPECT_FALSE(road->BuildActive());
}

// The shipped railway: a track dragged up to the river, the track bridge
// of the construction menu over it and a track on from the far bank make
// one track network; the pieces are the track templates' and each is paid.
TEST_F(PlacementPlayTest, ATrackAndATrackBridgeFromTheShippedTemplatesJoinTheBanks)
{
    GameScore* score = GameScore::Instance();
    TrackBuilder2* tracks = infra->GetTrackBuilder();
    const int money = score->GetMoney();
    auto drag = [&](int z, int x0, int x1) {
        infra->StartBuildTrack("schiene", "");
        ASSERT_TRUE(tracks->BuildActive());
        MouseTo(z, x0);
        Frame();
        Button(0, true);
        Frame();
        MouseTo(z, x1);
        Frame();
        Button(0, false);
        Frame();
        Click(1);
        Frame();
        EXPECT_FALSE(tracks->BuildActive());
    };
    drag(4, 1, 6);
    ASSERT_EQ(6, infra->GetTracks()->GetNumChildren());
    Structure* first = Tile(4, 1).GetStructure();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsTrackPiece());
    EXPECT_STREQ("Schiene", StructureSpecialization::ToString(first->GetSpecialization()));
    const int trackCosts = first->GetConstructionCosts();
    EXPECT_EQ(80, trackCosts);
    for (int x = 1; x <= 6; x++) {
        EXPECT_TRUE(Tile(4, x).HasChannel(Ground::Track)) << x;
        EXPECT_FALSE(Tile(4, x).HasChannel(Ground::Street)) << x;
        EXPECT_EQ(Tile(4, 1).GetChannel(Ground::Track), Tile(4, x).GetChannel(Ground::Track)) << x;
    }

    BridgeBuilder* bridges = infra->GetBridgeBuilder();
    infra->StartBuildBridge("bridge_track");
    Structure* preview = bridges->GetPreviewBridge();
    ASSERT_TRUE(preview);
    MouseTo(4, 8);
    Frame();
    EXPECT_TRUE(bridges->BuildAreaValid());
    EXPECT_EQ("4,7-4,9", Area(preview));
    Click(0);
    Frame();
    EXPECT_FALSE(bridges->BuildActive());
    ASSERT_EQ(1, infra->GetBridges()->GetNumChildren());
    Bridge* bridge = static_cast<Bridge*>(infra->GetBridges()->GetHead());
    EXPECT_EQ(1, bridge->GetBridgeType());
    EXPECT_TRUE(bridge->IsTrackPiece());
    ASSERT_EQ(1, bridge->GetNumPieces());
    EXPECT_STREQ("Trackbridge1x3", StructureSpecialization::ToString(bridge->GetPieceAt(0)->GetSpecialization()));
    const int bridgeCosts = bridge->GetPieceAt(0)->GetConstructionCosts();
    EXPECT_EQ(560, bridgeCosts);

    drag(4, 10, 13);
    for (int x = 1; x <= 13; x++) {
        EXPECT_EQ(Tile(4, 1).GetChannel(Ground::Track), Tile(4, x).GetChannel(Ground::Track)) << x;
    }
    EXPECT_EQ(money - 10 * trackCosts - bridgeCosts, score->GetMoney());
}

// The railway as the tundra asks for it: a track laid with the track tool
// from the level's west edge and the shipped station built beside it. Once
// built, the station tells the pupil that it exports with its sales bonus,
// and a grain train starts on the line and runs along it.
TEST_F(PlacementPlayTest, AStationOnATrackToTheEdgeExportsAndAGrainTrainRunsOnTheLine)
{
    TrackBuilder2* tracks = infra->GetTrackBuilder();
    infra->StartBuildTrack("schiene", "");
    ASSERT_TRUE(tracks->BuildActive());
    MouseTo(4, 0);
    Frame();
    Button(0, true);
    Frame();
    MouseTo(4, 6);
    Frame();
    Button(0, false);
    Frame();
    Click(1);
    Frame();
    for (int x = 0; x <= 6; x++) ASSERT_TRUE(Tile(4, x).HasChannel(Ground::Track)) << x;

    // The station south of the line, along it.
    BuildingBuilder* builder = infra->GetBuildingBuilder();
    infra->StartBuildBuilding("bahnhof");
    Building* station = builder->GetBuilding();
    ASSERT_TRUE(station);
    ASSERT_TRUE(station->IsA("exporter"));
    station->SetOrientation("north");
    MouseTo(5, 3);
    Frame();
    Frame();
    ASSERT_TRUE(station->IsPlaceable()) << Area(station);
    ASSERT_EQ(5, station->GetFirstCell().GetZ()) << Area(station);
    Click(0);
    Frame();
    ASSERT_EQ(Structure::Build, station->GetState());

    // The game runs until the station and the pieces stand.
    xTimeServer* time = xTimeServer::Instance();
    GameTime::Instance()->SetFactor(4.0f);
    for (int i = 0; (i < 100) && (Structure::Build == station->GetState()); i++) {
        time->SetTime(time->GetTime() + 0.1);
        Frame();
    }
    ASSERT_EQ(Structure::Idle, station->GetState());
    for (int x = 0; x <= 6; x++) EXPECT_EQ(Structure::Idle, Tile(4, x).GetStructure()->GetState()) << x;
    Exporter* exporter = static_cast<Exporter*>(station);
    EXPECT_TRUE(exporter->HasBorderConnection(Exporter::Rail));
    vector4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    const std::string info = exporter->GetStatusInfoLine(colour).Get();
    xLocaleServer* locale = static_cast<xLocaleServer*>(ks->Lookup("/sys/servers/locale"));
    EXPECT_NE(std::string::npos, info.find(locale->GetLocaleText("exports goods."))) << info;
    EXPECT_NE(std::string::npos, info.find(": 25\xA0%")) << info;
    EXPECT_EQ(0.0f, colour.x) << info;

    // Grain sends lorries or trains; with the graphics set that shows them,
    // a train starts on the line of seven straight tiles, runs along row 4
    // and reverses at the end.
    ASSERT_TRUE(Preferences::HasInstance());
    Preferences::Instance()->SetInt("GraphicsSet", 2);
    VisualizationManager* visuals = VisualizationManager::Instance();
    const int grain = Product::StringToType("Getreide");
    TrackProductVisualization* train = nullptr;
    for (int i = 0; (i < 50) && !train; i++) {
        ASSERT_TRUE(visuals->CreateVisualization(grain));
        const int n = visuals->GetNumVisualizations(grain);
        ProductVisualization* v = visuals->GetVisualization(grain, n - 1);
        if (ProductVisualizationDescription::Track == v->GetDescription().GetDriveWayType()) {
            train = static_cast<TrackProductVisualization*>(v);
        } else {
            visuals->RemoveVisualization(grain, n - 1);
        }
    }
    ASSERT_TRUE(train);
    std::string steps;
    bool east = false, west = false;
    // The level makes no grain: the next month's count takes the train away
    // again, well after it has run the line both ways.
    for (int i = 0; (i < 40) && !(east && west); i++) {
        time->SetTime(time->GetTime() + 0.1);
        Frame();
        ASSERT_EQ(1, visuals->GetNumTrainViz()) << "the train ended after " << i << " frames: " << steps;
        ASSERT_TRUE(train->HasStarted());
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(4, train->GetTile(k).GetZ()) << steps;
            EXPECT_TRUE(train->IsTrackTile(train->GetTile(k))) << steps;
        }
        const int d = train->GetTile(1).GetX() - train->GetTile(0).GetX();
        east = east || (d > 0);
        west = west || (d < 0);
        steps += " " + std::to_string(train->GetTile(0).GetX()) + ">" + std::to_string(train->GetTile(1).GetX());
    }
    // It reached an end of the line and came back.
    EXPECT_TRUE(east && west) << steps;
}
