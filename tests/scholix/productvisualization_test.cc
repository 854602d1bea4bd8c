//------------------------------------------------------------------------------
//  The moving product visualizations: the steps on the game clock, the
//  sound, and the five ways (nature, water, air, track, street) on small
//  maps of 10-unit tiles.
//------------------------------------------------------------------------------
#include "scholix/visualizationfixture.h"
#include "scholix/flow/natureproductvisualization.h"
#include "scholix/flow/waterproductvisualization.h"
#include "scholix/flow/airproductvisualization.h"
#include "scholix/flow/trackproductvisualization.h"
#include "scholix/flow/streetproductvisualization.h"
#include "gameutil/gfxobject.h"
#include <algorithm>
#include <cmath>

namespace {

// A visualization that drives the queue the test fills.
class Queued : public ProductVisualization {
public:
    Queued(const ProductVisualizationDescription& d, uint32_t& s) : ProductVisualization(d, s) {}
    bool ComputeStartPosition() override { return startOk; }
    bool ComputeWay() override
    {
        ways++;
        return false;
    }
    bool startOk = true;
    int ways = 0;
};

ProductVisualization::PositionEntry EulerEntry(const vector3& p, float yaw, float duration,
                                               const vector3* pivot = nullptr)
{
    ProductVisualization::PositionEntry e;
    e.position = p;
    e.euler = vector3(0.0f, yaw, 0.0f);
    e.duration = duration;
    if (pivot) {
        e.hasPivot = true;
        e.pivot = *pivot;
    }
    return e;
}

ProductVisualization::PositionEntry MatrixEntry(const vector3& p, float duration)
{
    ProductVisualization::PositionEntry e;
    e.isMatrix = true;
    e.matrix.RotateY(0.5f);
    e.matrix.SetTranslation(p);
    e.duration = duration;
    return e;
}

bool Near(const vector3& a, const vector3& b, float eps = 1e-3f)
{
    return (a - b).Length() < eps;
}

} // namespace

TEST_F(VisualizationTest, UpdateStartsAndStepsOnTheGameClock)
{
    Map({"gggg", "gggg"});
    uint32_t seed = 1;
    Queued v(Desc("Street"), seed);
    EXPECT_EQ(1000.0, v.GetTimeOfArrival());
    EXPECT_EQ(ProductVisualization::StartActivity, v.GetActivity());
    v.AddPosition(EulerEntry(vector3(10, 0, 0), 0.0f, 2.0f));
    v.AddPosition(MatrixEntry(vector3(20, 0, 0), 0.001f));
    v.AddPosition(EulerEntry(vector3(30, 0, 0), 0.0f, 1.0f));

    // The first update starts the trip and takes its first step at once.
    v.Update(1000.0);
    EXPECT_TRUE(v.HasStarted());
    EXPECT_EQ(2, v.GetNumQueued());
    EXPECT_EQ(2.0, v.GetModel().GetDuration());
    EXPECT_TRUE(Near(vector3(10, 0, 0), v.GetModel().GetEndTransform().GetPosition()));
    // A paused clock moves nothing.
    for (int i = 0; i < 3; i++) v.Update(1000.0);
    EXPECT_EQ(2, v.GetNumQueued());
    v.Update(1001.0);
    EXPECT_EQ(2, v.GetNumQueued());
    v.Update(1002.0);
    EXPECT_EQ(1, v.GetNumQueued());
    EXPECT_EQ(1002.0, v.GetTimeOfArrival());
    // A step shorter than a frame still takes a tick of its own.
    v.Update(1002.0);
    EXPECT_EQ(1, v.GetNumQueued());
    v.Update(1002.04);
    EXPECT_EQ(0, v.GetNumQueued());
    EXPECT_TRUE(Near(vector3(30, 0, 0), v.GetModel().GetEndTransform().GetPosition()));
    // No way on: the activity ends.
    v.Update(1003.04);
    EXPECT_EQ(1, v.ways);
    EXPECT_EQ(0, v.GetActivity());
    X_EXPECT_FATAL(v.Update(1000.0), "time >= this->timeOfArrival");

    // Without a start nothing is drawn, and the activity ends at once.
    Queued lost(Desc("Street"), seed);
    lost.startOk = false;
    lost.Update(1000.0);
    EXPECT_FALSE(lost.HasStarted());
    EXPECT_EQ(0, lost.GetActivity());
    GfxObject::ResetNumRendered();
    lost.Render();
    EXPECT_EQ(0, GfxObject::GetNumRendered());
    gt->SetSystemTime(1003.5);
    v.Render();
    EXPECT_EQ(1, GfxObject::GetNumRendered());
    EXPECT_EQ(1003.5, v.GetModel().GetTime());
}

TEST_F(VisualizationTest, StepsSetRotationPivotsAndSkips)
{
    Map({"gg"});
    uint32_t seed = 1;
    Queued v(Desc("Street"), seed);
    const transform44& end = v.GetModel().GetEndTransform();
    const vector3 pivot(-1.75f, 0.0f, 0.0f);
    v.AddPosition(EulerEntry(vector3(1, 0, 2), 1.5707964f, 1.0f, &pivot));
    v.AddPosition(MatrixEntry(vector3(3, 0, 4), 1.0f));
    v.AddPosition(EulerEntry(vector3(5, 0, 6), 3.1415927f, 1.0f));

    v.ApplyNextPosition();
    EXPECT_TRUE(end.IsEulerMode());
    EXPECT_TRUE(Near(pivot, end.GetRotatePivot()));
    EXPECT_TRUE(Near(-pivot, end.GetRotatePivotTranslation()));
    EXPECT_TRUE(end.CheckFlag(transform44::UseRotatePivot));
    EXPECT_TRUE(end.CheckFlag(transform44::UseRotatePivotTranslation));
    // A matrix entry turns by its quaternion and leaves the pivots.
    v.ApplyNextPosition();
    EXPECT_FALSE(end.IsEulerMode());
    EXPECT_TRUE(Near(pivot, end.GetRotatePivot()));
    quaternion q = MatrixEntry(vector3(), 1.0f).matrix.GetQuaternion();
    EXPECT_NEAR(q.y, end.GetQuat().y, 1e-5f);
    // Without a pivot both pivots are zero, and still on.
    v.ApplyNextPosition();
    EXPECT_TRUE(Near(vector3(), end.GetRotatePivot()));
    EXPECT_TRUE(end.CheckFlag(transform44::UseRotatePivot));

    for (int i = 1; i <= 3; i++) v.AddPosition(EulerEntry(vector3((float)i, 0, 0), 0.0f, (float)i));
    v.SkipToLastPosition();
    EXPECT_EQ(0, v.GetNumQueued());
    EXPECT_TRUE(Near(vector3(3, 0, 0), end.GetPosition()));
    EXPECT_EQ(3.0, v.GetModel().GetDuration());
    X_EXPECT_FATAL(v.SkipToLastPosition(), "realPositionQueue.Size\\(\\) > 0");
}

TEST_F(VisualizationTest, SoundsComeEveryMinuteOrSoAndNeverOverlap)
{
    Map({"gggg", "gggg", "gggg", "gggg"});
    uint32_t seed = 7;
    AirProductVisualization silent(Desc("Air"), seed);
    EXPECT_EQ(nullptr, silent.GetAudioObject());
    EXPECT_FALSE(silent.HasSound());

    // Sounds that end at once play again after 60 to 90 seconds.
    recordingAudio->soundsEndAtOnce = true;
    AirProductVisualization plane(Desc("Air", 40.0f, 0.0f, "PlaneFly"), seed);
    ASSERT_TRUE(plane.HasSound());
    std::vector<double> starts;
    for (double t = 1000.0; t < 1600.0; t += 0.5) {
        const size_t before = recordingAudio->calls.size();
        Frame(plane, t);
        for (size_t i = before; i < recordingAudio->calls.size(); i++) {
            if (0 == recordingAudio->calls[i].rfind("start ", 0)) starts.push_back(t);
        }
    }
    ASSERT_GE(starts.size(), 5u);
    EXPECT_GT(starts[0], 1060.0);
    EXPECT_LE(starts[0], 1090.5);
    for (size_t i = 1; i < starts.size(); i++) {
        EXPECT_GT(starts[i] - starts[i - 1], 60.0) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 90.5) << i;
    }

    // A sound that still plays is not started again.
    recordingAudio->soundsEndAtOnce = false;
    ClearSoundCalls();
    AirProductVisualization loud(Desc("Air", 40.0f, 0.0f, "PlaneFly"), seed);
    for (double t = 1600.0; t < 2000.0; t += 0.5) Frame(loud, t);
    int n = 0;
    for (const std::string& c : recordingAudio->calls) n += (0 == c.rfind("start ", 0)) ? 1 : 0;
    EXPECT_EQ(1, n);
}

//------------------------------------------------------------------------------
//  nature

TEST_F(VisualizationTest, NatureTilesNeedAGrownAreaAndNoOtherStructure)
{
    Map({"gggwgggggg",
         "gRRgggRggg",
         "gggggggggg",
         "gggHgggggg",
         "gggggggggg"});
    uint32_t seed = 1;
    NatureProductVisualization herd(Desc("Nature"), seed);
    const struct {
        int z, x;
        bool nature;
    } cases[] = {
        {0, 0, true},  {2, 1, true},   {1, 1, true},   {0, 2, true},  {1, 3, true},
        {2, 2, false},  // the building at (3, 3) is in its block
        {0, 3, false},  // water
        {0, 6, false}, {1, 5, false},  // an area without a neighbour of its class
        {-1, 0, false}, {4, 9, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.nature, herd.IsNatureTile(GridCoordinate(c.z, c.x))) << c.z << "," << c.x;
    }
}

TEST_F(VisualizationTest, AHerdWalksACorridorToItsEndAndBack)
{
    Map({"QQQQQQ",
         "gggggg",
         "ssssss"});
    uint32_t seed = 3;
    NatureProductVisualization herd(Desc("Nature", 7.5f), seed);
    std::vector<int> xs;
    int reversals = 0;
    double t = 1000.0;
    for (int frame = 0; frame < 20000 && herd.GetActivity() > 0; frame++, t += 0.1) {
        Frame(herd, t);
        if (!herd.HasStarted()) break;
        const GridCoordinate& to = herd.GetTile(1);
        ASSERT_EQ(1, to.GetZ());
        ASSERT_EQ(1, TileOf(Origin(herd)).GetZ());
        if (xs.empty() || xs.back() != to.GetX()) {
            if (xs.size() >= 2 && (to.GetX() - xs.back()) != (xs.back() - xs[xs.size() - 2])) reversals++;
            xs.push_back(to.GetX());
        }
    }
    ASSERT_TRUE(herd.HasStarted());
    EXPECT_LE(herd.GetActivity(), 0);
    for (size_t i = 1; i < xs.size(); i++) EXPECT_EQ(1, std::abs(xs[i] - xs[i - 1])) << i;
    EXPECT_NE(xs.end(), std::find(xs.begin(), xs.end(), 0));
    EXPECT_NE(xs.end(), std::find(xs.begin(), xs.end(), 5));
    EXPECT_GE(reversals, 2);
    // Each step costs one, each turn back one more: about 50 in all.
    EXPECT_LE(xs.size() + reversals, 52u);
    EXPECT_GE(xs.size() + reversals, 48u);

    // Areas that lose their points trap a herd: it ends at its next step.
    NatureProductVisualization trapped(Desc("Nature", 7.5f), seed);
    Frame(trapped, t);
    ASSERT_TRUE(trapped.HasStarted());
    for (int x = 0; x < 6; x++) {
        static_cast<ReNaConsumer*>(terrain->TileAt(GridCoordinate(0, x)).GetStructure())->SetNumConsumedPoints(0);
    }
    for (int frame = 0; frame < 100 && trapped.GetActivity() > 0; frame++) Frame(trapped, t += 0.1);
    EXPECT_EQ(0, trapped.GetActivity());
}

//------------------------------------------------------------------------------
//  water

TEST_F(VisualizationTest, BoatsNeedOpenWater)
{
    uint32_t seed = 1;
    // A river one tile wide has no open water.
    Map({"gggggg", "wwwwww", "gggggg"});
    WaterProductVisualization boat(Desc("Water"), seed);
    for (int x = 0; x < 6; x++) EXPECT_FALSE(boat.IsOpenWater(GridCoordinate(1, x)));
    EXPECT_FALSE(boat.ComputeStartPosition());

    // At the grid's edge only the neighbours on the grid count; a structure
    // closes a tile.
    Map({"wwwg", "wwwg", "wwHg"});
    WaterProductVisualization edge(Desc("Water"), seed);
    terrain->TileAt(GridCoordinate(2, 2)).SetGroundType(Ground::Water);
    EXPECT_TRUE(edge.IsOpenWater(GridCoordinate(0, 0)));
    EXPECT_TRUE(edge.IsOpenWater(GridCoordinate(1, 1)));
    EXPECT_FALSE(edge.IsOpenWater(GridCoordinate(0, 2)));
    EXPECT_FALSE(edge.IsOpenWater(GridCoordinate(2, 2)));
}

TEST_F(VisualizationTest, ABoatRunsStraightUntilTheWaterNarrowsThenTurns)
{
    // Open water lies inside the band along every shore, the island's
    // too. Turning needs a tile whose four neighbours are open.
    Map({"gggggggggggggg",
         "gwwwwwwwwwwwwg",
         "gwwwwwwwwwwwwg",
         "gwwwwwwwwwwwwg",
         "gwwwwwwwwgwwwg",
         "gwwwwwwwwwwwwg",
         "gwwwwwwwwwwwwg",
         "gwwwwwwwwwwwwg",
         "gwwwwwwwwwwwwg",
         "gwwwwwwwwwwwwg",
         "gggggggggggggg"});
    uint32_t seed = 1;
    WaterProductVisualization boat(Desc("Water"), seed);
    const struct {
        GridCoordinate from, to;
        bool turns;
        GridCoordinate last, next;
    } cases[] = {
        // East along row 5: (5, 8)'s north side borders the island, so the
        // run ends on (5, 7) and turns south, the one side with room.
        {{5, 2}, {5, 3}, true, {5, 7}, {6, 7}},
        // Row 6 runs one further, below the island's band.
        {{6, 2}, {6, 3}, true, {6, 8}, {7, 8}},
        // Row 8: the first tile ahead is taken untested; north has room.
        {{8, 2}, {8, 3}, true, {8, 4}, {7, 4}},
        // Row 3 runs into the island's band with no side to turn to.
        {{3, 2}, {3, 3}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.GetZ());
        boat.SetActivity(50);
        boat.SetTiles(c.from, c.from, c.to);
        EXPECT_EQ(c.turns, boat.ChooseNextLeg());
        if (!c.turns) {
            EXPECT_EQ(0, boat.GetActivity());
            continue;
        }
        EXPECT_EQ(c.to, boat.GetTile(0));
        EXPECT_EQ(c.last, boat.GetTile(1));
        EXPECT_EQ(c.next, boat.GetTile(2));
    }
}

//------------------------------------------------------------------------------
//  air

TEST_F(VisualizationTest, PlanesCrossTheLevelBeyondItsEdges)
{
    Map({"gggggg", "gggggg", "gggggg", "gggggg"});
    uint32_t seed = 11;
    AirProductVisualization plane(Desc("Air", 40.0f), seed);
    Frame(plane, 1000.0);
    ASSERT_TRUE(plane.HasStarted());
    // The parking entry was replaced in the start tick by the second
    // route's jump; its flight waits in the queue.
    EXPECT_EQ(1, plane.GetNumQueued());
    EXPECT_EQ(0.0001f, (float)plane.GetModel().GetDuration());
    const GridCoordinate a = plane.GetTile(0), b = plane.GetTile(1);
    const bool rows = (0 == a.GetZ() && 3 == b.GetZ()) || (3 == a.GetZ() && 0 == b.GetZ());
    const bool cols = (0 == a.GetX() && 5 == b.GetX()) || (5 == a.GetX() && 0 == b.GetX());
    EXPECT_TRUE(rows || cols);
    const vector3 p0 = terrain->TileToPosition(a) * 1.4f, p1 = terrain->TileToPosition(b) * 1.4f;
    EXPECT_TRUE(Near(p0, plane.GetModel().GetEndTransform().GetPosition()));
    const ProductVisualization::PositionEntry& flight = plane.GetQueued(0);
    EXPECT_TRUE(Near(p1, flight.matrix.GetTranslation()));
    EXPECT_FLOAT_EQ((p1 - p0).Length() / 40.0f, flight.duration);
    // The plane faces along its flight.
    vector3 ahead(flight.matrix.m[2][0], flight.matrix.m[2][1], flight.matrix.m[2][2]);
    vector3 way = p1 - p0;
    way.Normalize();
    EXPECT_TRUE(Near(way, ahead));

    // A grid of one row or one column has no route.
    Map({"gggggg"});
    AirProductVisualization flat(Desc("Air"), seed);
    flat.Update(1000.0);
    EXPECT_EQ(0, flat.GetActivity());
    Map({"g", "g", "g"});
    AirProductVisualization thin(Desc("Air"), seed);
    EXPECT_FALSE(thin.ComputeStartPosition());
}

//------------------------------------------------------------------------------
//  track

TEST_F(VisualizationTest, TrainsNeedFourInALineReverseAndEnd)
{
    uint32_t seed = 5;
    Map({"TTTggg", "gggggg", "gggggg"});
    TrackProductVisualization train(Desc("Track", 20.0f), seed);
    EXPECT_FALSE(train.ComputeStartPosition());

    Map({"TTTTTT", "gggggg", "gbgggg"});
    TrackProductVisualization runner(Desc("Track", 20.0f), seed);
    ASSERT_TRUE(runner.ComputeStartPosition());
    EXPECT_EQ(0, runner.GetTile(0).GetZ());
    EXPECT_EQ(1, std::abs(runner.GetTile(1).GetX() - runner.GetTile(0).GetX()));
    // The jump to the step's start, then the run.
    ASSERT_EQ(2, runner.GetNumQueued());
    EXPECT_EQ(0.00001f, runner.GetQueued(0).duration);
    EXPECT_FLOAT_EQ(10.0f / 20.0f, runner.GetQueued(1).duration);

    const struct {
        GridCoordinate from, to;
        bool ends;
        GridCoordinate nextFrom, nextTo;
    } cases[] = {
        {{0, 2}, {0, 3}, false, {0, 3}, {0, 4}},  // on along the line
        {{0, 4}, {0, 5}, false, {0, 3}, {0, 2}},  // the end: jump back, run backwards
        {{0, 1}, {0, 0}, false, {0, 2}, {0, 3}},
    };
    for (const auto& c : cases) {
        runner.SetTiles(c.from, c.to);
        runner.ChooseNextTile();
        EXPECT_EQ(50, runner.GetActivity());
        EXPECT_EQ(c.nextFrom, runner.GetTile(0));
        EXPECT_EQ(c.nextTo, runner.GetTile(1));
    }
    // Torn down to two tiles, a train finds neither way and ends; on three
    // it would have to leave the rails to reverse, and ends too.
    for (int keep : {2, 3}) {
        SCOPED_TRACE(keep);
        for (int x = keep; x < 6; x++) terrain->TileAt(GridCoordinate(0, x)).GetStructure()->SetState(Structure::TearDown);
        runner.SetActivity(50);
        runner.SetTiles(GridCoordinate(0, keep - 2), GridCoordinate(0, keep - 1));
        runner.ChooseNextTile();
        EXPECT_EQ(0, runner.GetActivity());
        for (int x = keep; x < 6; x++) terrain->TileAt(GridCoordinate(0, x)).GetStructure()->SetState(Structure::Working);
    }
}

//------------------------------------------------------------------------------
//  street

TEST_F(VisualizationTest, StreetTurnsFollowQuarterCircles)
{
    Map({"ggg", "gSg", "ggg"});
    using SP = StreetProductVisualization;
    const float b = 0.75f;
    const GridCoordinate t(1, 1);
    const vector3 c = terrain->TileToPosition(t);
    // from quadrant and side, to quadrant and side (the neighbour's tile
    // where the move leaves the tile), pivot x, turn point offset from the
    // tile centre, radius.
    const struct {
        int fq, fs, tq, ts, dz, dx;
        float px;
        vector3 q;
        float r;
    } cases[] = {
        {0, SP::North, 1, SP::East, 0, -1, b - 2.5f, vector3(-5.0f, 0, -5.0f), 2.5f - b},
        {0, SP::East, 3, SP::North, 0, 0, 2.5f + b, vector3(0, 0, 0), 2.5f + b},
        {1, SP::South, 0, SP::East, 0, 0, 2.5f + b, vector3(0, 0, 0), 2.5f + b},
        {1, SP::East, 2, SP::South, -1, 0, b - 2.5f, vector3(5.0f, 0, -5.0f), 2.5f - b},
        {2, SP::West, 1, SP::South, 0, 0, 2.5f + b, vector3(0, 0, 0), 2.5f + b},
        {2, SP::South, 3, SP::West, 0, 1, b - 2.5f, vector3(5.0f, 0, 5.0f), 2.5f - b},
        {3, SP::West, 0, SP::North, 1, 0, b - 2.5f, vector3(-5.0f, 0, 5.0f), 2.5f - b},
        {3, SP::North, 2, SP::West, 0, 0, 2.5f + b, vector3(0, 0, 0), 2.5f + b},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fq * 10 + k.tq);
        const SP::StreetPosition from(t, k.fq, k.fs);
        const SP::StreetPosition to(GridCoordinate(1 + k.dz, 1 + k.dx), k.tq, k.ts);
        const SP::Turn turn = SP::TurnPivot(from, to, b);
        EXPECT_TRUE(Near(vector3(k.px, 0, 0), turn.pivot));
        EXPECT_TRUE(Near(c + k.q, turn.point));
        EXPECT_FLOAT_EQ(k.r, turn.radius);
        EXPECT_FLOAT_EQ(k.r * 1.5707964f, turn.arc);
        // Turned about the pivot on the turn point, the model stands on the
        // entry point of the first quadrant with the first heading and on
        // that of the second with the second.
        for (const SP::StreetPosition* p : {&from, &to}) {
            transform44 tr;
            tr.SetPosition(turn.point);
            tr.SetEuler(SP::Heading(*p));
            tr.SetRotatePivot(turn.pivot);
            tr.SetRotatePivotTranslation(-turn.pivot);
            EXPECT_TRUE(Near(SP::QuadrantPoint(*p, b), tr.GetMatrix().GetTranslation()));
        }
    }
    // Sides that do not lead into the quadrant, and pairs that are no turn.
    X_EXPECT_FATAL(SP::QuadrantPoint(SP::StreetPosition(t, 0, SP::South), b),
                   "Entered the '0' quadant from invalid Side '1'!");
    X_EXPECT_FATAL(SP::TurnPivot(SP::StreetPosition(t, 0, SP::East), SP::StreetPosition(t, 1, SP::East), b),
                   "North == oldPos.enteredFrom");
    X_EXPECT_FATAL(SP::TurnPivot(SP::StreetPosition(t, 0, SP::East), SP::StreetPosition(t, 2, SP::West), b),
                   "false");
}

TEST_F(VisualizationTest, StreetHeadingsFaceTheWayOfTravel)
{
    using SP = StreetProductVisualization;
    // Entered through a side, a vehicle travels away from it.
    const struct {
        int side;
        vector3 ahead;
    } cases[] = {
        {SP::North, vector3(0, 0, 1)},
        {SP::South, vector3(0, 0, -1)},
        {SP::East, vector3(-1, 0, 0)},
        {SP::West, vector3(1, 0, 0)},
    };
    for (const auto& k : cases) {
        transform44 tr;
        tr.SetEuler(SP::Heading(SP::StreetPosition(GridCoordinate(), 0, k.side)));
        const matrix44& m = tr.GetMatrix();
        EXPECT_TRUE(Near(k.ahead, vector3(m.m[2][0], m.m[2][1], m.m[2][2]))) << k.side;
    }
}

TEST_F(VisualizationTest, VehiclesKeepToWorkingStreets)
{
    using SP = StreetProductVisualization;
    // (1, 2) is still being built.
    Map({"gggg", "gSbg", "gSgg"});
    uint32_t seed = 2;
    SP van(Desc("Street"), seed);
    EXPECT_TRUE(van.IsStreetTile(GridCoordinate(1, 1)));
    EXPECT_FALSE(van.IsStreetTile(GridCoordinate(1, 2)));
    EXPECT_FALSE(van.IsStreetTile(GridCoordinate(0, 1)));
    const GridCoordinate t(1, 1);
    const struct {
        SP::StreetPosition at;
        SP::StreetPosition next;
        int activity;
    } cases[] = {
        // The street east is in build: the van turns within its tile.
        {{t, 2, SP::South}, {t, 1, SP::South}, 49},
        // Down into the street south, no choice.
        {{t, 3, SP::West}, {GridCoordinate(2, 1), 0, SP::North}, 50},
        // No street north: round within the tile.
        {{t, 1, SP::East}, {t, 0, SP::East}, 49},
    };
    for (const auto& c : cases) {
        van.SetActivity(50);
        van.SetPositions(SP::StreetPosition(), c.at);
        van.ChooseNextQuadrant();
        EXPECT_EQ(c.next.tile, van.GetPosition(1).tile);
        EXPECT_EQ(c.next.quadrant, van.GetPosition(1).quadrant);
        EXPECT_EQ(c.next.enteredFrom, van.GetPosition(1).enteredFrom);
        EXPECT_EQ(c.at.quadrant, van.GetPosition(0).quadrant);
        EXPECT_EQ(c.activity, van.GetActivity());
    }
}

TEST_F(VisualizationTest, AVehicleAtTheLanesEdgeNeverStarts)
{
    Map({"SSS", "SgS", "SSS"});
    uint32_t seed = 2;
    StreetProductVisualization ok(Desc("Street", 10.0f, 2.4f), seed);
    EXPECT_TRUE(ok.ComputeStartPosition());
    for (int i = 0; i < 2; i++) {
        StreetProductVisualization wide(Desc("Street", 10.0f, 2.5f), seed);
        wide.Update(1000.0);
        EXPECT_FALSE(wide.HasStarted());
        EXPECT_EQ(0, wide.GetActivity());
    }
    const std::string said = "has an Abstand of 2.5";
    const size_t first = log.text.find(said);
    ASSERT_NE(std::string::npos, first);
    EXPECT_EQ(std::string::npos, log.text.find(said, first + 1));
}

TEST_F(VisualizationTest, ABoatCruisesAroundIslandsOnOpenWater)
{
    // Four islands leave channels where a run ends beside a narrowing and
    // a boat can turn. Most starts find no second leg; some boats cruise
    // on for good.
    Map({"ggggggggggggg",
         "gwwwwwwwwwwwg",
         "gwwwwwwwwwwwg",
         "gwwwwwwwwwwwg",
         "gwwwgwwwgwwwg",
         "gwwwwwwwwwwwg",
         "gwwwwwwwwwwwg",
         "gwwwwwwwwwwwg",
         "gwwwgwwwgwwwg",
         "gwwwwwwwwwwwg",
         "gwwwwwwwwwwwg",
         "gwwwwwwwwwwwg",
         "ggggggggggggg"});
    int longest = 0;
    for (uint32_t seed = 1; seed <= 40; seed++) {
        uint32_t state = seed;
        gt->SetSystemTime(1000.0);
        WaterProductVisualization boat(Desc("Water", 7.5f), state);
        int legs = 0;
        GridCoordinate last;
        double t = 1000.0;
        for (int frame = 0; frame < 6000 && boat.GetActivity() > 0; frame++, t += 0.1) {
            Frame(boat, t);
            if (!boat.HasStarted()) break;
            if (boat.GetActivity() <= 0) break;
            ASSERT_TRUE(boat.IsOpenWater(TileOf(Origin(boat)))) << seed << " at " << t;
            if (boat.GetTile(2) != last) {
                legs++;
                last = boat.GetTile(2);
            }
        }
        longest = std::max(longest, legs);
    }
    EXPECT_GT(longest, 10);
}
