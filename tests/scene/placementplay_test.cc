//------------------------------------------------------------------------------
//  The placement tools in play on the offscreen driver: a game on a river
//  level seen straight from above, the game's input script, and the mouse
//  and keys as window events, frame by frame through the game's trigger
//  and render. A house follows the mouse, turns and is placed; a bridge
//  joins the banks' streets; the wrecking ball tears a street down.
//------------------------------------------------------------------------------
#include "scene/shadingfixture.h"
#include "app/headless.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "platform/display/xoswindow.h"
#include "script/xtclserver.h"
#include "scholix/scholixserver.h"
#include "scholix/flow/game.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/crctable.h"
#include "scholix/world/infrastructure.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/tools/wreckingball.h"
#include "support/xtclrun.h"
#include "support/xtestsupport.h"
#include <SDL2/SDL_keycode.h>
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
        const vector3 p = terrain->TileToPosition(GridCoordinate(z, x));
        const float halfHeight = kHeight * std::tan(30.0f * 3.14159265f / 180.0f);
        const float halfWidth = halfHeight * 800.0f / 600.0f;
        mouseX = (int)std::lround(400.0f + (p.x + dx * 10.0f) / halfWidth * 400.0f);
        mouseY = (int)std::lround(300.0f + (p.z + dz * 10.0f) / halfHeight * 300.0f);
        xOsInjectMouseMove(WindowId(), mouseX, mouseY);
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
