//------------------------------------------------------------------------------
//  StreetProductVisualization
//------------------------------------------------------------------------------
#include "scholix/flow/streetproductvisualization.h"
#include "scholix/buildings/structure.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "kernel/xkernelserver.h"
#include "mathlib/xmath.h"
#include <set>
#include <string>

// This is the distance from a tile's centre to its edge along x or z. QuadrantPoint puts entry
// points on the edge at this distance.
const float StreetProductVisualization::HalfTile = 5.0f;
// This is the lane's distance from the tile centre. A description's distance is added to it, and
// ComputeStartPosition rejects distances of LaneOffset or more so that inner turns keep a positive
// radius.
const float StreetProductVisualization::LaneOffset = 2.5f;

namespace {
// Rows already reported as unusable (once per row and process run).
std::set<std::string>& ReportedRows()
{
    // Keys combine resource name, distance and speed, so each such description is reported once.
    // ForgetReportedRows clears the set when the manager closes.
    static std::set<std::string> rows;
    return rows;
}
}

// positions[0] is the previous quadrant position and positions[1] the current one.
// AddStepPositions queues the movement between the two.
StreetProductVisualization::StreetProductVisualization(const ProductVisualizationDescription& desc,
                                                       uint32_t& randState)
    : ProductVisualization(desc, randState), positions(2)
{
}

void StreetProductVisualization::ForgetReportedRows()
{
    ReportedRows().clear();
}

void StreetProductVisualization::SetPositions(const StreetPosition& from, const StreetPosition& to)
{
    this->positions[0] = from;
    this->positions[1] = to;
}

bool StreetProductVisualization::IsStreetTile(const GridCoordinate& tile) const
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    // Tiles off the map or without the street channel cannot be driven on. A street tile must
    // carry a structure, and only an idle or working one counts, so streets in any other state
    // block the way.
    if (!terrain->ValidIndex(tile)) return false;
    Ground& ground = terrain->TileAt(tile);
    if (!ground.HasChannel(Ground::Street)) return false;
    x_assert2(ground.HasStructure(), "tile->HasStructure()");
    const int state = ground.GetStructure()->GetState();
    return (Structure::Idle == state) || (Structure::Working == state);
}

bool StreetProductVisualization::ChooseNextQuadrant()
{
    // The current position becomes the previous one. cur and t refer into positions[1], so
    // everything below is derived before positions[1] is overwritten at the end.
    this->positions[0] = this->positions[1];
    const StreetPosition& cur = this->positions[1];
    const GridCoordinate& t = cur.tile;
    // Per quadrant: the move within the tile, the neighbour, the move into
    // it, and the side of entry that gives a choice (-1: never).
    struct Move {
        int inQuadrant, inSide, dz, dx, outQuadrant, outSide, choice;
    };
    // Quadrant 0 moves on to quadrant 3 of the same tile or to quadrant 1 of the tile at x - 1.
    // Quadrant 1 goes to 0 or to quadrant 2 at z - 1, quadrant 2 goes to 1 or to quadrant 3 at x +
    // 1, and quadrant 3 goes to 2 or to quadrant 0 at z + 1.
    static const Move moves[4] = {
        {3, North, 0, -1, 1, East, North},
        {0, East, -1, 0, 2, South, -1},
        {1, South, 0, 1, 3, West, South},
        {2, West, 1, 0, 0, North, -1},
    };
    x_assert(cur.quadrant >= 0 && cur.quadrant < 4);
    const Move& m = moves[cur.quadrant];
    const StreetPosition inTile(t, m.inQuadrant, m.inSide);
    const GridCoordinate n(t.GetZ() + m.dz, t.GetX() + m.dx);
    const StreetPosition out(n, m.outQuadrant, m.outSide);
    StreetPosition next;
    // A neighbour that is not street forces the move within the tile and costs one activity. On a
    // free choice, a draw below 50 of 100 leaves the tile and gains one activity; otherwise the
    // way stays in the tile and loses one. In all other cases it leaves without changing activity.
    // The manager removes the visualization at activity 0, so one that keeps turning inside tiles
    // runs out.
    if (!this->IsStreetTile(n)) {
        next = inTile;
        this->activity -= 1;
    } else if (m.choice == cur.enteredFrom) {
        if (this->Draw() % 100 < 50) {
            next = out;
            this->activity += 1;
        } else {
            next = inTile;
            this->activity -= 1;
        }
    } else {
        next = out;
    }
    this->positions[1] = next;
    // This always succeeds, and AddStepPositions does too, so ComputeWay never fails for streets.
    return true;
}

vector3 StreetProductVisualization::QuadrantPoint(const StreetPosition& pos, float b)
{
    // b widens the lane. With b = 0.5 the lane is 3, so quadrant 0 entered from North gives (c.x -
    // 3, c.y, c.z - 5).
    const vector3 c = TileCentre(pos.tile);
    const float lane = LaneOffset + b;
    const int q = pos.quadrant, e = pos.enteredFrom;
    if (0 == q && North == e) return vector3(c.x - lane, c.y, c.z - HalfTile);
    if (0 == q && East == e) return vector3(c.x, c.y, c.z - lane);
    if (1 == q && South == e) return vector3(c.x + lane, c.y, c.z);
    if (1 == q && East == e) return vector3(c.x + HalfTile, c.y, c.z - lane);
    if (2 == q && South == e) return vector3(c.x + lane, c.y, c.z + HalfTile);
    if (2 == q && West == e) return vector3(c.x, c.y, c.z + lane);
    if (3 == q && North == e) return vector3(c.x - lane, c.y, c.z);
    if (3 == q && West == e) return vector3(c.x - HalfTile, c.y, c.z + lane);
    // Any other pair of quadrant and side is reported as an error and yields the zero vector.
    x_error("Entered the '%i' quadant from invalid Side '%i'!\n", q, e);
    return vector3();
}

vector3 StreetProductVisualization::Heading(const StreetPosition& pos)
{
    // This is the yaw for each entry side, indexed by the side's value, and it is asserted to lie
    // in 0 to 3.
    static const float angles[4] = {0.0f, (float)X_PI, (float)(3 * X_PI / 2), (float)(X_PI / 2)};
    x_assert(pos.enteredFrom >= 0 && pos.enteredFrom < 4);
    return vector3(0.0f, angles[pos.enteredFrom], 0.0f);
}

StreetProductVisualization::Turn StreetProductVisualization::TurnPivot(const StreetPosition& from,
                                                                       const StreetPosition& to, float b)
{
    Turn turn;
    vector3 q = QuadrantPoint(from, b);
    const float inner = b - LaneOffset;  // the right turn about the tile's corner
    const float outer = LaneOffset + b;  // the left turn about the tile's centre
    float px = 0.0f;
    float r = 0.0f;
    const int a = from.quadrant, z = to.quadrant;
    // Each legal quadrant change moves the start point by a signed offset towards the centre of
    // the turn's circle. That same offset becomes the model's local x pivot, and the radius is its
    // size.
    if (0 == a && 1 == z) {
        x_assert2(North == from.enteredFrom, "North == oldPos.enteredFrom");
        px = inner; q.x += inner; r = -inner;
    } else if (0 == a && 3 == z) {
        x_assert2(East == from.enteredFrom, "East == oldPos.enteredFrom");
        px = outer; q.z += outer; r = outer;
    } else if (1 == a && 0 == z) {
        x_assert2(South == from.enteredFrom, "South == oldPos.enteredFrom");
        px = outer; q.x -= outer; r = outer;
    } else if (1 == a && 2 == z) {
        x_assert2(East == from.enteredFrom, "East == oldPos.enteredFrom");
        px = inner; q.z += inner; r = -inner;
    } else if (2 == a && 1 == z) {
        x_assert2(West == from.enteredFrom, "West == oldPos.enteredFrom");
        px = outer; q.z -= outer; r = outer;
    } else if (2 == a && 3 == z) {
        x_assert2(South == from.enteredFrom, "South == oldPos.enteredFrom");
        px = inner; q.x -= inner; r = -inner;
    } else if (3 == a && 0 == z) {
        x_assert2(West == from.enteredFrom, "West == oldPos.enteredFrom");
        px = inner; q.z -= inner; r = -inner;
    } else if (3 == a && 2 == z) {
        x_assert2(North == from.enteredFrom, "North == oldPos.enteredFrom");
        px = outer; q.x += outer; r = outer;
    } else {
        // ChooseNextQuadrant produces only the eight pairs above. Any other pair leaves the pivot,
        // radius and arc at zero.
        x_assert(false);
    }
    turn.pivot = vector3(px, 0.0f, 0.0f);
    turn.point = q;
    turn.radius = r;
    // The arc is a quarter circle, radius times pi/2. With b = 0.5, inner is -2 and outer is 3, so
    // inner turns have radius 2 and arc about 3.14, and outer turns have radius 3 and arc about
    // 4.71.
    turn.arc = r * 1.5707964f;
    return turn;
}

bool StreetProductVisualization::AddStepPositions()
{
    const float b = this->GetDescription().GetDistance();
    const float speed = this->GetDescription().GetSpeed();
    const StreetPosition& p0 = this->positions[0];
    const StreetPosition& p1 = this->positions[1];
    const vector3 a = QuadrantPoint(p1, b);
    const vector3 h1 = Heading(p1);
    PositionEntry e;
    e.isMatrix = false;
    // The same entry side means a straight run: a single entry lasting distance / speed. For
    // example, 6 units at speed 2 take 3 seconds.
    if (p0.enteredFrom == p1.enteredFrom) {
        e.position = a;
        e.euler = h1;
        e.duration = (a - QuadrantPoint(p0, b)).Length() / speed;
        this->AddPosition(e);
        return true;
    }
    // A turn: the model's pivot stays on the circle's centre while the
    // rotation turns; the short entries around it switch between the two
    // ways of stating the same placement.
    const Turn turn = TurnPivot(p0, p1, b);
    const float t = turn.arc / speed;
    e.position = turn.point;
    e.euler = Heading(p0);
    e.hasPivot = true;
    e.pivot = turn.pivot;
    // The first and last entries take 1e-13 seconds each and the middle one takes the rest, so the
    // three add up to the arc time. With b = 0.5, speed 1 and an outer turn, that is about 4.71
    // seconds.
    e.duration = 0.0000000000001f;
    this->AddPosition(e);
    e.euler = h1;
    e.duration = t - 2e-13f;
    this->AddPosition(e);
    e.position = a;
    e.hasPivot = false;
    e.pivot = vector3();
    e.duration = 0.0000000000001f;
    this->AddPosition(e);
    return true;
}

bool StreetProductVisualization::ComputeStartPosition()
{
    const ProductVisualizationDescription& desc = this->GetDescription();
    if (desc.GetDistance() >= LaneOffset) {
        // The right turns would run on a radius of zero or less.
        char key[512];
        snprintf(key, sizeof(key), "%s/%g/%g", desc.GetResourceName().Get(), desc.GetDistance(), desc.GetSpeed());
        if (ReportedRows().insert(key).second) {
            x_printf("StreetProductVisualization: '%s' has an Abstand of %g, not below %g; it does not drive\n",
                     desc.GetResourceName().Get(), desc.GetDistance(), LaneOffset);
        }
        return false;
    }
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    xArray<GridCoordinate> found(0, 64);
    // Every street tile on the map is a possible start, and each is equally likely.
    for (int z = 0; z < terrain->GetHeight(); z++) {
        for (int x = 0; x < terrain->GetWidth(); x++) {
            if (this->IsStreetTile(GridCoordinate(z, x))) found.Append(GridCoordinate(z, x));
        }
    }
    if (0 == found.Size()) return false;
    // The seed position has no real predecessor. Two table moves give positions[0] and
    // positions[1] a consistent pair, and these moves may already change the activity.
    // SkipToLastPosition then puts the model at the end of that step at once, so the first visible
    // move is the one queued last.
    this->positions[1] = StreetPosition(found[this->Draw() % found.Size()], 0, North);
    this->ChooseNextQuadrant();
    this->ChooseNextQuadrant();
    this->AddStepPositions();
    this->SkipToLastPosition();
    this->ChooseNextQuadrant();
    return this->AddStepPositions();
}

bool StreetProductVisualization::ComputeWay()
{
    x_assert(this->HasStarted());
    // Update calls this once the queue is empty and the last entry's time has passed. Each call
    // queues one step.
    return this->ChooseNextQuadrant() && this->AddStepPositions();
}
