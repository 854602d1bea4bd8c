//------------------------------------------------------------------------------
//  The road and track tools driven frame by frame through the infrastructure
//  with the mouse: the L-shaped path while the button is held, what a
//  release lays and charges, crossings and network merges, the preview's
//  colours and what the scene is handed for each path element.
//------------------------------------------------------------------------------
#include "scholix/placementfixture.h"
#include "support/xtestgui.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/network/street.h"
#include "scholix/network/track.h"
#include "scholix/tools/roadbuilder2.h"
#include "scholix/tools/trackbuilder2.h"
#include "gameutil/audioplayer.h"
#include "gameutil/recordingscene.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "mathlib/transform44.h"
#include "mathlib/xmath.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class DragToolTest : public PlacementTest {
protected:
    void SetUp() override
    {
        PlacementTest::SetUp();
        road = infra->GetRoadBuilder();
        track = infra->GetTrackBuilder();
        // The shipped data lay no tracks; a track template like the street.
        ks->PushCwd(infra->GetStructureFactory()->GetRootOfStructures());
        Track* t = static_cast<Track*>(ks->New("track", "gleis"));
        ks->PopCwd();
        ASSERT_TRUE(t);
        t->SetResourceName("gleis");
        t->SetConstructionCosts(40);
        score->SetMoney(5000);
    }

    // The path as "<shape>" per element, "x" after a blocked one.
    std::string Shapes(DragBuilder* tool) const
    {
        std::string s;
        for (int i = 0; i < tool->GetPathSize(); i++) {
            const DragBuilder::PathTile& e = tool->GetPathTile(i);
            if (i) s += " ";
            s += std::to_string(e.shape) + (e.placeable ? "" : "x");
        }
        return s;
    }
    // The button pressed over one tile, then held over another for a frame.
    void Drag(int z0, int x0, int z1, int x1)
    {
        Aim(z0, x0);
        Frame(Hold);
        Aim(z1, x1);
        Frame();
    }
    Structure* On(int z, int x) { return Tile(z, x).HasStructure() ? Tile(z, x).GetStructure() : nullptr; }
    ProductDistributionChannel* Channel(int type, int z, int x) { return Tile(z, x).GetChannel(type); }
    // Takes every lane piece off the map with its networks and every
    // building off its tiles.
    void ClearMap()
    {
        for (int z = 0; z < terrain->GetHeight(); z++) {
            for (int x = 0; x < terrain->GetWidth(); x++) {
                Structure* s = On(z, x);
                if (!s) continue;
                for (int type : {Ground::Street, Ground::Track}) {
                    if (Tile(z, x).HasChannel(type)) road->RemoveFromChannel(type, GridCoordinate(z, x));
                }
                Tile(z, x).ClearStructure();
                if (s->IsStreetPiece() || s->IsTrackPiece()) s->Release();
            }
        }
    }
    Structure* House(int z, int x)
    {
        Building* h = building->CreateBuilding("wohnhaus_01", "");
        h->SetGridArea(GridCoordinate(z, x), GridCoordinate(z, x));
        Tile(z, x).SetStructure(h);
        return h;
    }

    RoadBuilder2* road = nullptr;
    TrackBuilder2* track = nullptr;
};

} // namespace

TEST_F(DragToolTest, ARoadDraggedFiveRightTwoDownIsLaidPaidSoundedAndJoinsTheStreetItTouches)
{
    infra->MakeStreet("strasse", "", 2, 9);
    infra->RebuildChannels();
    const int before = infra->GetStreets()->GetNumChildren();
    infra->StartBuildRoad("strasse", "");
    const int costs = road->GetPreviewPiece()->GetConstructionCosts();
    ASSERT_GT(costs, 0);
    Drag(2, 3, 4, 8);
    EXPECT_EQ("1 1 1 1 1 6 2 2", Shapes(road));
    EXPECT_EQ(8 * costs, road->GetPathCost());
    EXPECT_EQ(5000, score->GetMoney());
    StatisticSnapshot& stats = StatisticManager::Instance()->GetCurrentSnapshot();
    const int laneCosts = stats.GetAttribute(StatisticSnapshot::LaneCosts);

    Frame(Release);
    EXPECT_EQ(laneCosts + 8 * costs, stats.GetAttribute(StatisticSnapshot::LaneCosts));
    EXPECT_TRUE(road->BuildActive());
    EXPECT_FALSE(road->IsPlacementActive());
    EXPECT_EQ(0, road->GetPathCost());
    EXPECT_EQ(5000 - 8 * costs, score->GetMoney());
    EXPECT_EQ(before + 8, infra->GetStreets()->GetNumChildren());
    const int tiles[8][2] = {{2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 8}, {4, 8}};
    int last = 0;
    for (const auto& t : tiles) {
        Structure* s = On(t[0], t[1]);
        ASSERT_TRUE(s && s->IsA("street")) << t[0] << "," << t[1];
        EXPECT_EQ(Structure::Build, s->GetState());
        EXPECT_EQ(infra->GetStreets(), s->GetParent());
        // "street<n>" with rising numbers.
        const std::string name = s->GetName();
        ASSERT_EQ(0u, name.find("street"));
        const int n = std::stoi(name.substr(6));
        EXPECT_GT(n, last) << name;
        last = n;
        // The new pieces and the street at (2, 9) are one network.
        EXPECT_EQ(Channel(Ground::Street, 2, 9), Channel(Ground::Street, t[0], t[1]));
    }
    AudioPlayer* audio = AudioPlayer::Instance();
    const int sound = audio->FindSoundIndex("BuildRoad");
    ASSERT_GE(sound, 0);
    EXPECT_TRUE(audio->IsStartRequested(sound));
    EXPECT_TRUE(audio->GetSound(sound).hasPosition);
    EXPECT_TRUE(audio->GetSound(sound).position.IsEqual(terrain->TileToPosition(GridCoordinate(4, 8)), 1e-4f));

    // With the cursor tile blocked the row-first path is tried instead.
    House(9, 8);
    Drag(7, 3, 9, 8);
    EXPECT_EQ("2 2 3 1 1 1 1 1x", Shapes(road));
}

TEST_F(DragToolTest, PathsBendOnceAndTakeTheLongerLegFirstUnlessItsEndIsBlocked)
{
    struct Case {
        int z0, x0, z1, x1;
        bool blockCursor;
        const char* shapes;
    } cases[] = {
        // A click without moving: one piece.
        {5, 5, 5, 5, false, "1"},
        // An exact diagonal goes along the row first in both variants.
        {5, 5, 7, 7, false, "1 1 6 2 2"},
        {5, 5, 7, 7, true, "1 1 6 2 2x"},
        {5, 5, 3, 2, false, "1 1 1 3 2 2"},
        {5, 5, 8, 6, false, "2 2 2 3 1"},
        {5, 5, 8, 6, true, "1 6 2 2 2x"},
        {5, 5, 2, 6, false, "2 2 2 5 1"},
        {5, 5, 4, 1, false, "1 1 1 1 3 2"},
        {5, 5, 6, 1, true, "2 4 1 1 1 1x"},
        // Along one column the column is the only leg, also when blocked.
        {5, 5, 8, 5, false, "2 2 2 2"},
        {5, 5, 8, 5, true, "2 2 2 2x"},
        {5, 5, 5, 2, true, "1 1 1 1x"},
    };
    infra->StartBuildRoad("strasse", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.z1) + "," + std::to_string(c.x1) + (c.blockCursor ? " blocked" : ""));
        Structure* h = c.blockCursor ? House(c.z1, c.x1) : nullptr;
        Drag(c.z0, c.x0, c.z1, c.x1);
        EXPECT_EQ(c.shapes, Shapes(road));
        ASSERT_GT(road->GetPathSize(), 0);
        EXPECT_EQ(GridCoordinate(c.z0, c.x0), road->GetPathTile(0).tile);
        EXPECT_EQ(GridCoordinate(c.z1, c.x1), road->GetPathTile(road->GetPathSize() - 1).tile);
        Frame(Right);
        EXPECT_FALSE(road->IsPlacementActive());
        Frame(Release);
        if (h) Tile(c.z1, c.x1).ClearStructure();
    }
    EXPECT_EQ(5000, score->GetMoney());
    EXPECT_TRUE(road->BuildActive());
}

TEST_F(DragToolTest, BlockedTilesAndMissingMoneyEndTheLaidPartAndSameKindPiecesCostNothing)
{
    struct Case {
        const char* what;
        int pieces;      // money for that many pieces
        int house;       // column of a house on row 5, or -1
        int streetAt;    // column of a street already there, or -1
        const char* shapes;
        const char* laid; // 's' a new street, '-' no new one, for columns 2 to 8
        int paid;        // pieces paid
    } cases[] = {
        {"a house after three tiles", 100, 5, -1, "1 1 1 1x 1x 1x 1x", "sss----", 3},
        {"money for two of five", 2, -1, -1, "1 1 1x 1x 1x", "ss---", 2},
        {"a street there is free", 2, -1, 3, "1 1 1 1x 1x", "sss--", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int columns = (int)std::string(c.laid).size();
        Structure* h = (c.house >= 0) ? House(5, c.house) : nullptr;
        if (c.streetAt >= 0) {
            infra->MakeStreet("strasse", "alt", 5, c.streetAt);
            road->AddToChannel(Ground::Street, GridCoordinate(5, c.streetAt));
        }
        infra->StartBuildRoad("strasse", "");
        const int costs = road->GetPreviewPiece()->GetConstructionCosts();
        score->SetMoney(c.pieces * costs);
        Drag(5, 2, 5, 2 + columns - 1);
        EXPECT_EQ(c.shapes, Shapes(road));
        Frame(Release);
        EXPECT_EQ((c.pieces - c.paid) * costs, score->GetMoney());
        for (int i = 0; i < columns; i++) {
            Structure* s = On(5, 2 + i);
            const bool isNew = s && s->IsA("street") && (0 == std::string(s->GetName()).find("street"));
            EXPECT_EQ('s' == c.laid[i], isNew) << "column " << 2 + i;
        }
        if (h) {
            EXPECT_EQ(h, On(5, c.house));
        }
        infra->CancelAllBuilds();
        ClearMap();
    }
}

TEST_F(DragToolTest, AStreetAcrossATrackKeepsItAndATrackAcrossAStreetReplacesIt)
{
    struct Case {
        const char* crossed; // the kind lying along column 5
        bool layTrack;       // the tool dragged along row 5
    } cases[] = {{"track", false}, {"street", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossed);
        for (int z = 3; z <= 7; z++) {
            if (c.layTrack) infra->MakeStreet("strasse", "", z, 5);
            else infra->MakeTrack("gleis", "", z, 5);
        }
        road->RebuildChannels();
        Structure* crossed = On(5, 5);
        const std::string crossedName = crossed->GetName();
        const int money = score->GetMoney();
        if (c.layTrack) infra->StartBuildTrack("gleis", "");
        else infra->StartBuildRoad("strasse", "");
        DragBuilder* tool = c.layTrack ? static_cast<DragBuilder*>(track) : road;
        const int costs = tool->GetPreviewPiece()->GetConstructionCosts();
        Drag(5, 3, 5, 7);
        EXPECT_EQ("1 1 1 1 1", Shapes(tool));
        Frame(Release);
        // The crossing is paid in full.
        EXPECT_EQ(money - 5 * costs, score->GetMoney());
        const int sound = AudioPlayer::Instance()->FindSoundIndex(c.layTrack ? "BuildTrack" : "BuildRoad");
        ASSERT_GE(sound, 0);
        EXPECT_TRUE(AudioPlayer::Instance()->IsStartRequested(sound));
        EXPECT_TRUE(AudioPlayer::Instance()->GetSound(sound).position.IsEqual(
            terrain->TileToPosition(GridCoordinate(5, 7)), 1e-4f));
        Structure* at = On(5, 5);
        ASSERT_TRUE(at);
        EXPECT_TRUE(at->IsA("track"));
        if (c.layTrack) EXPECT_EQ(nullptr, infra->GetStreets()->Find(crossedName.c_str()));
        else EXPECT_EQ(crossed, at);
        // The crossing belongs to both networks: the street one across it
        // and the track one along it.
        const bool streetsAlongRow = !c.layTrack;
        const int sz = streetsAlongRow ? 0 : 1, sx = streetsAlongRow ? 1 : 0;
        ASSERT_TRUE(Channel(Ground::Street, 5, 5));
        ASSERT_TRUE(Channel(Ground::Track, 5, 5));
        EXPECT_EQ(Channel(Ground::Street, 5 - sz, 5 - sx), Channel(Ground::Street, 5, 5));
        EXPECT_EQ(Channel(Ground::Street, 5 + sz, 5 + sx), Channel(Ground::Street, 5, 5));
        EXPECT_EQ(Channel(Ground::Track, 5 - sx, 5 - sz), Channel(Ground::Track, 5, 5));
        EXPECT_EQ(Channel(Ground::Track, 5 + sx, 5 + sz), Channel(Ground::Track, 5, 5));
        infra->CancelAllBuilds();
        ClearMap();
    }
}

TEST_F(DragToolTest, TheIdlePreviewTellsWhyAPieceCannotBeLaid)
{
    infra->StartBuildRoad("strasse", "");
    const int costs = road->GetPreviewPiece()->GetConstructionCosts();
    infra->MakeStreet("strasse", "", 2, 2);
    road->AddToChannel(Ground::Street, GridCoordinate(2, 2));
    House(2, 4);
    Tile(2, 6).SetUsable(false);
    Paint(2, 8, {"s"});
    struct Case {
        int money, x;
        bool placeable;
        int error;
    } cases[] = {
        {costs, 0, true, 1},      {costs - 1, 0, false, 4}, {costs, 2, true, 2},
        {costs, 4, false, 5},     {costs, 6, false, 3},     {costs, 8, false, 3},
        {costs - 1, 2, false, 4},
    };
    for (const Case& c : cases) {
        score->SetMoney(c.money);
        Aim(2, c.x);
        Frame();
        road->Render();
        Structure* p = road->GetPreviewPiece();
        EXPECT_EQ(c.placeable, p->IsPlaceable()) << c.money << " " << c.x;
        EXPECT_EQ(c.error, road->GetTileError()) << c.money << " " << c.x;
        EXPECT_TRUE(p->GetPosition().IsEqual(terrain->TileToPosition(GridCoordinate(2, c.x)), 1e-4f));
        GfxObject& v = p->GetCurrentVisual();
        EXPECT_EQ(!c.placeable, v.HasShaderOverride("MatDiffuse"));
        EXPECT_EQ(!c.placeable, v.HasShaderOverride("MatAmbient"));
    }
    // A preview over a street piece lies on no tile: the street keeps its
    // place and network, also under the track tool's preview, which may
    // cross it.
    ProductDistributionChannel* network = Channel(Ground::Street, 2, 2);
    ASSERT_TRUE(network);
    infra->StartBuildTrack("gleis", "");
    score->SetMoney(5000);
    Aim(2, 2);
    Frame();
    track->Render();
    EXPECT_TRUE(track->GetPreviewPiece()->IsPlaceable());
    EXPECT_EQ(1, track->GetTileError());
    EXPECT_TRUE(On(2, 2)->IsA("street"));
    EXPECT_EQ(network, Channel(Ground::Street, 2, 2));
}

TEST_F(DragToolTest, AReleaseOverTheGuiDoesNotEndTheDrag)
{
    xtest::TestGui ui;
    ASSERT_NO_FATAL_FAILURE(ui.Open(ks));
    xGuiServer* gui = ui.gui;
    xGuiWidget* w = gui->NewWindow("xguiwindow", true);
    w->SetRect(xGuiRect(0.4f, 0.4f, 0.6f, 0.6f));
    gui->SetMousePos(vector2(0.9f, 0.9f));
    infra->StartBuildRoad("strasse", "");
    Drag(6, 2, 6, 4);
    gui->SetMousePos(vector2(0.5f, 0.5f));
    Frame(Release);
    EXPECT_TRUE(road->IsPlacementActive());
    EXPECT_FALSE(On(6, 2));
    gui->SetMousePos(vector2(0.9f, 0.9f));
    Frame(Hold);
    EXPECT_TRUE(road->IsPlacementActive());
    Frame(Release);
    EXPECT_FALSE(road->IsPlacementActive());
    for (int x = 2; x <= 4; x++) EXPECT_TRUE(On(6, x)) << x;
}

// What the tool did wrong once: a tile was emptied before its piece was
// known to be paid, and a click within one frame laid an older path.
TEST_F(DragToolTest, MoneyIsWeighedBeforeATileIsTouchedAndAOneFrameClickLaysItsOwnPiece)
{
    for (int z = 4; z <= 6; z++) infra->MakeTrack("gleis", "", z, 5);
    road->RebuildChannels();
    Structure* crossed = On(5, 5);
    infra->StartBuildRoad("strasse", "");
    const int costs = road->GetPreviewPiece()->GetConstructionCosts();
    Drag(5, 4, 5, 5);
    EXPECT_EQ("1 1", Shapes(road));
    // The money drops after the path was last weighed: the release lays
    // the first piece, and the track stays on its tile and in its network.
    score->SetMoney(costs + costs / 2);
    Frame(Release);
    EXPECT_EQ(costs / 2, score->GetMoney());
    EXPECT_TRUE(On(5, 4) && On(5, 4)->IsA("street"));
    EXPECT_EQ(crossed, On(5, 5));
    ASSERT_TRUE(Channel(Ground::Track, 5, 5));
    EXPECT_EQ(Channel(Ground::Track, 4, 5), Channel(Ground::Track, 5, 5));
    EXPECT_EQ(Channel(Ground::Track, 6, 5), Channel(Ground::Track, 5, 5));

    // An aborted drag leaves its path behind; a press and release within
    // one frame elsewhere lays one piece there and nothing of the old path.
    score->SetMoney(5000);
    Drag(9, 2, 9, 6);
    Frame(Right);
    EXPECT_FALSE(road->IsPlacementActive());
    Frame(Release);
    Aim(11, 11);
    Frame(Left);
    EXPECT_FALSE(road->IsPlacementActive());
    EXPECT_EQ(5000 - costs, score->GetMoney());
    EXPECT_TRUE(On(11, 11) && On(11, 11)->IsA("street"));
    for (int x = 2; x <= 6; x++) EXPECT_FALSE(On(9, x)) << x;
}

namespace {

// The tools drawing into a scene server that records each attach.
class DragPreviewTest : public DragToolTest {
protected:
    void SetUp() override
    {
        DragToolTest::SetUp();
        scene = RecordingSceneServer::Install(ks);
        ASSERT_TRUE(scene);
        straight = static_cast<CountingNode*>(ks->New("countingnode", "/resource/dragstraight"));
        curved = static_cast<CountingNode*>(ks->New("countingnode", "/resource/dragcurved"));
    }
    void TearDown() override
    {
        infra->CancelAllBuilds();
        for (xRoot* o : {(xRoot*)straight, (xRoot*)curved, (xRoot*)scene}) o->Release();
        DragToolTest::TearDown();
    }
    // Both preview pieces of the started tool look like the two nodes.
    void UseNodes(DragBuilder* tool)
    {
        for (Structure* s : {tool->GetPreviewPiece(), tool->GetBlockedPreviewPiece()}) {
            Lane* l = static_cast<Lane*>(s);
            l->GetStraightVisual().SetResource("/resource/dragstraight", false);
            l->GetCurvedVisual().SetResource("/resource/dragcurved", false);
        }
    }
    static bool Has(const xShaderParams& p, const char* name, const vector4& colour)
    {
        const int param = xShaderState::StringToParam(name);
        if (!p.IsParameterValid(param)) return false;
        const xFloat4 f = p.GetArg(param).GetFloat4();
        return (f.x == colour.x) && (f.y == colour.y) && (f.z == colour.z) && (f.w == colour.w);
    }
    static bool HasAny(const xShaderParams& p, const char* name)
    {
        return p.IsParameterValid(xShaderState::StringToParam(name));
    }

    RecordingSceneServer* scene = nullptr;
    CountingNode* straight = nullptr;
    CountingNode* curved = nullptr;
};

} // namespace

TEST_F(DragPreviewTest, EveryElementIsDrawnAtItsTileTurnedByItsShapeAndColouredByTheTool)
{
    const vector4 red(1.0f, 0.0f, 0.0f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    // The cursor tile of the second drag is no build area: its last
    // element is drawn as the blocked piece.
    Tile(9, 7).SetUsable(false);
    struct Case {
        bool layTrack;
        int z1, x1;
        const char* shapes;
    } cases[] = {
        {false, 6, 7, "1 1 6 2"},
        {false, 9, 7, "1 1 6 2 2 2 2x"},
        {true, 6, 7, "1 1 6 2"},
        {true, 9, 7, "1 1 6 2 2 2 2x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layTrack ? "track " : "road ") + c.shapes);
        DragBuilder* tool = c.layTrack ? static_cast<DragBuilder*>(track) : road;
        if (c.layTrack) infra->StartBuildTrack("gleis", "");
        else infra->StartBuildRoad("strasse", "");
        UseNodes(tool);
        Drag(5, 5, c.z1, c.x1);
        ASSERT_EQ(c.shapes, Shapes(tool));
        scene->attached.clear();
        infra->Render();
        ASSERT_EQ(tool->GetPathSize(), (int)scene->attached.size());
        for (int i = 0; i < tool->GetPathSize(); i++) {
            const DragBuilder::PathTile& e = tool->GetPathTile(i);
            static const float turns[7] = {0.0f, 0.0f, (float)(X_PI / 2), (float)X_PI, (float)(3 * X_PI / 2),
                                           (float)(X_PI / 2), 0.0f};
            const RecordingSceneServer::Attached& a = scene->attached[i];
            EXPECT_EQ((e.shape <= 2) ? (xSceneNode*)straight : (xSceneNode*)curved, a.root) << i;
            transform44 expected;
            expected.SetEuler(vector3(0.0f, turns[e.shape], 0.0f));
            expected.SetPosition(terrain->TileToPosition(e.tile) + vector3(0.0f, 0.07f, 0.0f));
            const matrix44& m = expected.GetMatrix();
            for (int r = 0; r < 4; r++) {
                for (int k = 0; k < 4; k++) EXPECT_NEAR(m.m[r][k], a.transform.m[r][k], 1e-4f) << i << " " << r << k;
            }
            if (!c.layTrack) {
                EXPECT_EQ(!e.placeable, Has(a.overrides, "MatDiffuse", red)) << i;
                EXPECT_EQ(!e.placeable, Has(a.overrides, "MatAmbient", red)) << i;
                EXPECT_EQ(!e.placeable, HasAny(a.overrides, "MatDiffuse")) << i;
            } else {
                EXPECT_TRUE(Has(a.overrides, "MatDiffuse", e.placeable ? white : red)) << i;
                EXPECT_FALSE(HasAny(a.overrides, "MatAmbient")) << i;
            }
        }
        infra->CancelAllBuilds();
        Frame(Release);
    }
}
