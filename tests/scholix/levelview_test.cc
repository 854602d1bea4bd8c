//------------------------------------------------------------------------------
//  The level drawn through the scene server: a camera over one corner of a
//  16 x 16 terrain of 10-unit tiles attaches exactly the ground pieces and
//  structures it sees, with the graphics server's view; the debug boxes
//  follow the toggle.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "gameutil/recordingscene.h"
#include "resource/gfxfixture.h"
#include "gfx2/xcamera2.h"
#include "support/xtestsupport.h"
#include "kernel/xfileserver2.h"
#include <filesystem>
#include <memory>
#include <vector>

namespace {
struct Tile {
    GfxObject gfx;
    LevelRendererElement element;
};
} // namespace

class LevelViewTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        AddGfxTestClasses(ks);
        gfx = static_cast<TestGfxServer*>(ks->New("testgfxserver", "/sys/servers/gfx"));
        ASSERT_TRUE(gfx);
        scene = RecordingSceneServer::Install(ks);
        ASSERT_TRUE(scene);
        xRoot* infra = ks->New("xroot", "/game/game/infrastructure");
        ASSERT_TRUE(infra);
        terrain = static_cast<Terrain*>(ks->New("terrain", "/game/game/infrastructure/terrain"));
        terrain->Setup(16, 16, 10.0f, 10.0f);
        renderer = static_cast<LevelRenderer*>(ks->New("levelrenderer", "/game/game/infrastructure/levelrenderer"));
        renderer->Open();
        ground = static_cast<CountingNode*>(ks->New("countingnode", "/resource/ground"));
        ground->SetLocalBox(bbox3(vector3(0.0f, 0.0f, 0.0f), vector3(5.0f, 0.5f, 5.0f)));
        for (int z = 0; z < 16; z++) {
            for (int x = 0; x < 16; x++) {
                auto t = std::make_unique<Tile>();
                t->gfx.SetResource("/resource/ground", false);
                t->gfx.SetPosition(terrain->TileToPosition(GridCoordinate(z, x)));
                t->element.SetTerrainTile(&t->gfx);
                renderer->AddElement(&t->element, t->gfx.GetWorldBox());
                tiles.push_back(std::move(t));
            }
        }
        house = static_cast<CountingNode*>(ks->New("countingnode", "/resource/house"));
        house->SetLocalBox(bbox3(vector3(0.0f, 4.0f, 0.0f), vector3(10.0f, 4.0f, 10.0f)));
    }
    void TearDown() override
    {
        for (auto& t : tiles) renderer->GetQuadTree().RemoveElement(&t->element);
        tiles.clear();
        if (xRoot* game = ks->Lookup("/game")) game->Release();
        for (const char* p : {"/resource", "/sys/servers/scene", "/sys/servers/gfx"}) {
            if (xRoot* o = ks->Lookup(p)) o->Release();
        }
        WorldTest::TearDown();
    }
    // A structure drawn as the house, on the tile.
    Structure* House(const char* path, int z, int x)
    {
        Structure* s = static_cast<Structure*>(ks->New("structure", path));
        s->SetTerrain(terrain);
        s->GetVisual().SetResource("/resource/house", false);
        s->SetState(Structure::Idle);
        s->InitInstance();
        s->SetPosition(terrain->TileToPosition(GridCoordinate(z, x)));
        return s;
    }
    // The camera 100 units above the point, looking straight down, 60
    // degrees of view each way; what the scene server's BeginScene sets.
    void LookDownAt(const vector3& p)
    {
        matrix44 camera;
        camera.SetTranslation(p + vector3(0.0f, 100.0f, 0.0f));
        camera.LookAt(p, vector3(0.0f, 0.0f, -1.0f));
        matrix44 view = camera;
        view.InvertAffine();
        xCamera2 lens(60.0f, 1.0f, 0.1f, 1000.0f);
        gfx->SetTransform(xGfxServer2::Projection, lens.GetProjection());
        gfx->SetTransform(xGfxServer2::View, view);
    }

    TestGfxServer* gfx = nullptr;
    RecordingSceneServer* scene = nullptr;
    CountingNode* ground = nullptr;
    CountingNode* house = nullptr;
    std::vector<std::unique_ptr<Tile>> tiles;
};

TEST_F(LevelViewTest, ACameraOverACornerAttachesWhatItSees)
{
    Structure* near = House("/game/game/near", 2, 2);
    House("/game/game/far", 12, 13);
    // Tile centres run from -75 to 75. Over (-60, 0, -60) the view reaches
    // 100 x tan 30 = 57.7 units each way: from -117.7 to -2.3, the tiles
    // of centres -75 to -5, 8 x 8 of them.
    LookDownAt(vector3(-60.0f, 0.0f, -60.0f));
    GfxObject::ResetNumRendered();
    renderer->Render();
    EXPECT_EQ(64, scene->CountFor(ground));
    EXPECT_EQ(1, scene->CountFor(house));
    EXPECT_EQ(65, GfxObject::GetNumRendered());
    // Each attached tile is one of the corner's.
    for (const auto& a : scene->attached) {
        if (a.root != ground) continue;
        EXPECT_LT(a.transform.m[3][0], 0.0f);
        EXPECT_LT(a.transform.m[3][2], 0.0f);
    }
    // The house in view is the near one, drawn at its tile.
    for (const auto& a : scene->attached) {
        if (a.root == house) {
            EXPECT_EQ(near->GetPosition().x, a.transform.m[3][0]);
        }
    }
    // A ground piece takes the game clock as its time.
    gt->SetSystemTime(42.0);
    scene->attached.clear();
    renderer->Render();
    EXPECT_EQ(42.0, tiles[0]->gfx.GetTime());

    // Away from the town the count falls to nothing.
    LookDownAt(vector3(1000.0f, 0.0f, 1000.0f));
    scene->attached.clear();
    GfxObject::ResetNumRendered();
    renderer->Render();
    EXPECT_TRUE(scene->attached.empty());
    EXPECT_EQ(0, GfxObject::GetNumRendered());
}

TEST_F(LevelViewTest, DebugBoxesShowOnlyWhileToggledOn)
{
    House("/game/game/near", 2, 2);
    LookDownAt(vector3(-60.0f, 0.0f, -60.0f));
    renderer->RenderDebug();
    EXPECT_TRUE(gfx->shapes.empty());
    ASSERT_TRUE(Tcl("/game/game/infrastructure/levelrenderer.toggledebug"));
    renderer->RenderDebug();
    const size_t drawn = gfx->shapes.size();
    // At least the 64 tiles and the house in view.
    EXPECT_GE(drawn, 65u);
    ASSERT_TRUE(Tcl("/game/game/infrastructure/levelrenderer.toggledebug"));
    renderer->RenderDebug();
    EXPECT_EQ(drawn, gfx->shapes.size());
}

// The level overlay is a scene file that came with the level: it loads
// confined to the transform node it builds. One that reaches out (writes a
// file, makes an object elsewhere, names another class) is refused once,
// logged and not drawn, and the level goes on; a sound one is drawn.
TEST_F(LevelViewTest, TheLevelOverlayLoadsConfined)
{
    xtest::TempDir dir;
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("ovl", (dir.Path() + "/").c_str()));
    const std::string head = "# ---\n# $parser:xtclserver$ $class:xtransformnode$\n# ---\n";
    const struct {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"saveas", head + ".saveas \"ovl:escaped.x\"\n", "command 'saveas'"},
        {"filenode", head + "new xfilenode f\nf.open \"ovl:escaped.x\" \"w\"\n", "object of class 'xfilenode'"},
        {"absolute", head + "new xroot /escaped\n", "absolute path '/escaped'"},
        {"outside", head + "sel ../..\nnew xroot escaped\n", "leads out of the loaded object"},
        {"game", head + "/game/game/time.setfactor 4\n", "absolute path '/game/game/time'"},
        {"class", "# ---\n# $parser:xtclserver$ $class:xroot$\n# ---\n", "expected 'xtclserver' and 'xtransformnode'"},
        {"parser", "# ---\n# $parser:xnoserver$ $class:xtransformnode$\n# ---\n", "names no object script parser"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("ovl:") + c.name + ".n2";
        xtest::WriteFile(dir.File((std::string(c.name) + ".n2").c_str()), c.text);
        log.text.clear();
        terrain->GetLevelOverlay().SetUserResource(file.c_str());
        terrain->ShowLevelOverlay(true);
        scene->attached.clear();
        terrain->Render();
        terrain->Render();
        EXPECT_TRUE(terrain->GetLevelOverlay().IsRefused());
        EXPECT_FALSE(terrain->GetLevelOverlay().HasNode());
        EXPECT_TRUE(scene->attached.empty());
        EXPECT_TRUE(log.Has(c.why)) << log.text;
        EXPECT_TRUE(log.Has("'" + file + "' refused, it is not shown")) << log.text;
        // Tried once, not each frame.
        EXPECT_EQ(log.text.find("it is not shown"), log.text.rfind("it is not shown"));
        EXPECT_FALSE(std::filesystem::exists(dir.File("escaped.x")));
        EXPECT_EQ(nullptr, ks->Lookup("/escaped"));
        EXPECT_EQ(nullptr, ks->Lookup("/resource/escaped"));
        EXPECT_FALSE(ks->IsConfined());
        EXPECT_FLOAT_EQ(1.0f, gt->GetFactor());
    }
    xtest::WriteFile(dir.File("good.n2"), head + "new xtransformnode mark\n");
    terrain->GetLevelOverlay().SetUserResource("ovl:good.n2");
    scene->attached.clear();
    terrain->Render();
    ASSERT_TRUE(terrain->GetLevelOverlay().HasNode());
    EXPECT_TRUE(ks->Lookup("/resource/good/mark"));
    EXPECT_EQ(1u, scene->attached.size());
}
