//------------------------------------------------------------------------------
//  NatureProductVisualization
//------------------------------------------------------------------------------
#include "scholix/flow/natureproductvisualization.h"
#include "scholix/buildings/renaconsumer.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "kernel/xkernelserver.h"

// Walks a herd over grass or farmland tiles that border grown renaturation areas, one tile step at
// a time. tiles[0] is the tile it came from and tiles[1] the one it heads to, and their difference
// is its direction. ComputeStartPosition places it on a randomly drawn nature tile, takes a first
// step and skips to that step's end. After that, each ComputeWay call draws the next tile and
// appends two timed look-at positions. ChooseNextTile uses up activity: one per step, two when it
// turns back at a dead end, and all of it when the walk cannot go on.
NatureProductVisualization::NatureProductVisualization(const ProductVisualizationDescription& desc,
                                                       uint32_t& randState)
    : ProductVisualization(desc, randState), tiles(2), renaConsumerClass(0)
{
    this->renaConsumerClass = xKernelServer::Instance()->FindClass("renaconsumer");
    x_assert2(this->renaConsumerClass, "this->renaConsumerClass");
}

void NatureProductVisualization::SetTiles(const GridCoordinate& from, const GridCoordinate& to)
{
    this->tiles[0] = from;
    this->tiles[1] = to;
}

// A nature tile is grass or farmland inside the terrain, carrying no structure other than a
// renaturation consumer.
bool NatureProductVisualization::IsNatureTile(const GridCoordinate& tile) const
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    if (!terrain->ValidIndex(tile)) return false;
    Ground& ground = terrain->TileAt(tile);
    if ((Ground::Grass != ground.GetGroundType()) && (Ground::Agrar != ground.GetGroundType())) return false;
    // Every structure in the surrounding 3x3 block must be a renaturation consumer, and at least
    // one of them must have consumed points and neighbours.
    if (ground.HasStructure() && !ground.GetStructure()->IsA(renaConsumerClass)) return false;
    bool grown = false;
    for (int z = tile.GetZ() - 1; z <= tile.GetZ() + 1; z++) {
        for (int x = tile.GetX() - 1; x <= tile.GetX() + 1; x++) {
            const GridCoordinate c(z, x);
            if (!terrain->ValidIndex(c)) continue;
            Ground& g = terrain->TileAt(c);
            if (!g.HasStructure()) continue;
            Structure* s = g.GetStructure();
            if (!s->IsA(renaConsumerClass)) return false;
            ReNaConsumer* area = static_cast<ReNaConsumer*>(s);
            if ((area->GetNumConsumedPoints() > 0) && (area->GetNumNeighbors() > 0)) grown = true;
        }
    }
    return grown;
}

bool NatureProductVisualization::ChooseNextTile()
{
    this->activity -= 1;
    // The two tiles must be adjacent along one axis or a diagonal, and they must not be the same
    // tile.
    const int dr = this->tiles[1].GetZ() - this->tiles[0].GetZ();
    const int dc = this->tiles[1].GetX() - this->tiles[0].GetX();
    x_assert2(dr != 0 || dc != 0, "directionRow != 0 || directionCol != 0");
    x_assert2(dr >= -1 && dr <= 1, "directionRow >= -1 && directionRow <= 1");
    x_assert2(dc >= -1 && dc <= 1, "directionCol >= -1 && directionCol <= 1");
    const GridCoordinate& t = this->tiles[1];
    // Straight on counts twice.
    const GridCoordinate choices[4] = {
        GridCoordinate(t.GetZ() + dr, t.GetX() + dc),
        GridCoordinate(t.GetZ() + dr, t.GetX() + dc),
        GridCoordinate(t.GetZ() + dc, t.GetX() + dr),
        GridCoordinate(t.GetZ() - dc, t.GetX() - dr),
    };
    // Heading dr=0, dc=1 from (5,5), the choices are (5,6) twice, (6,5) and (4,5); only the ones
    // that are nature tiles are kept before Draw() picks one.
    GridCoordinate candidates[4];
    int num = 0;
    for (const GridCoordinate& c : choices) {
        if (this->IsNatureTile(c)) candidates[num++] = c;
    }
    if (num > 0) {
        this->tiles[0] = this->tiles[1];
        this->tiles[1] = candidates[this->Draw() % num];
        return true;
    }
    // With no way forward and the tile it came from no longer nature, the walk ends with its
    // activity spent.
    if (!this->IsNatureTile(this->tiles[0])) {
        this->activity = 0;
        return false;
    }
    // A dead end: back the way it came, at one more activity.
    this->activity -= 1;
    const GridCoordinate back = this->tiles[0];
    this->tiles[0] = this->tiles[1];
    this->tiles[1] = back;
    return true;
}

bool NatureProductVisualization::AddStepPositions()
{
    const vector3 p0 = TileCentre(this->tiles[0]);
    const vector3 p1 = TileCentre(this->tiles[1]);
    const vector3 v = p1 - p0;
    // The step takes distance/speed seconds, split into two equal halves: one to the midpoint and
    // one to the far tile.
    const float t = v.Length() / this->GetDescription().GetSpeed();
    this->AddPosition(LookAtEntry(p0, p1, p0 + v * 0.5f, t * 0.5f));
    this->AddPosition(LookAtEntry(p0, p1, p1, t * 0.5f));
    return true;
}

bool NatureProductVisualization::ComputeStartPosition()
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    // Every tile of the terrain is tested, and each test looks at a 3x3 block around it.
    xArray<GridCoordinate> found(0, 64);
    for (int z = 0; z < terrain->GetHeight(); z++) {
        for (int x = 0; x < terrain->GetWidth(); x++) {
            if (this->IsNatureTile(GridCoordinate(z, x))) found.Append(GridCoordinate(z, x));
        }
    }
    if (0 == found.Size()) return false;
    this->tiles[0] = found[this->Draw() % found.Size()];
    GridCoordinate candidates[4];
    int num = 0;
    for (int d = 0; d < 4; d++) {
        const GridCoordinate c(this->tiles[0].GetZ() + this->RowStep(d), this->tiles[0].GetX() + this->ColStep(d));
        if (this->IsNatureTile(c)) candidates[num++] = c;
    }
    // A start tile with no nature neighbour fails the whole start, without drawing another tile.
    if (0 == num) return false;
    this->tiles[1] = candidates[this->Draw() % num];
    this->AddStepPositions();
    // The herd stands on its second tile at once, facing on.
    this->SkipToLastPosition();
    // If no next tile is found, the herd keeps just the step it stands at the end of.
    if (this->ChooseNextTile()) this->AddStepPositions();
    return true;
}

bool NatureProductVisualization::ComputeWay()
{
    // Must follow a successful ComputeStartPosition.
    x_assert(this->HasStarted());
    if (!this->ChooseNextTile()) return false;
    return this->AddStepPositions();
}
