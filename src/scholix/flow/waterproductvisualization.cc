//------------------------------------------------------------------------------
//  WaterProductVisualization
//------------------------------------------------------------------------------
#include "scholix/flow/waterproductvisualization.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"

// tiles[0] is where the current leg starts, tiles[1] is the tile where the boat turned, and
// tiles[2] is where the leg ends. The step from tiles[1] to tiles[2] sets the heading of the next
// leg.
WaterProductVisualization::WaterProductVisualization(const ProductVisualizationDescription& desc,
                                                     uint32_t& randState)
    : ProductVisualization(desc, randState), tiles(3)
{
}

void WaterProductVisualization::SetTiles(const GridCoordinate& start, const GridCoordinate& turn,
                                         const GridCoordinate& end)
{
    this->tiles[0] = start;
    this->tiles[1] = turn;
    this->tiles[2] = end;
}

bool WaterProductVisualization::IsOpenWater(const GridCoordinate& tile) const
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    if (!terrain->ValidIndex(tile)) return false;
    Ground& ground = terrain->TileAt(tile);
    // Open water is an unbuilt water tile whose four neighbours are water as well. Neighbours off
    // the map do not count against it.
    if ((Ground::Water != ground.GetGroundType()) || ground.HasStructure()) return false;
    for (int d = 0; d < 4; d++) {
        const GridCoordinate n(tile.GetZ() + this->RowStep(d), tile.GetX() + this->ColStep(d));
        if (terrain->ValidIndex(n) && (Ground::Water != terrain->TileAt(n).GetGroundType())) return false;
    }
    return true;
}

bool WaterProductVisualization::ChooseNextLeg()
{
    const int dr = this->tiles[2].GetZ() - this->tiles[1].GetZ();
    const int dc = this->tiles[2].GetX() - this->tiles[1].GetX();
    x_assert2(dr != 0 || dc != 0, "directionRow != 0 || directionCol != 0");
    x_assert2(dr >= -1 && dr <= 1, "directionRow >= -1 && directionRow <= 1");
    x_assert2(dc >= -1 && dc <= 1, "directionCol >= -1 && directionCol <= 1");
    // Straight on while the tile ahead and both its sides are open; the
    // first tile ahead is taken without a test.
    GridCoordinate p(this->tiles[2].GetZ() + dr, this->tiles[2].GetX() + dc);
    GridCoordinate q;
    bool open;
    do {
        q = p;
        p = GridCoordinate(q.GetZ() + dr, q.GetX() + dc);
        // r and s are p's neighbours across the heading. Since the direction lies along one axis,
        // swapping dr and dc gives the sideways offset. For example, direction (0,1) gives r = p +
        // (1,0) and s = p - (1,0).
        const GridCoordinate r(p.GetZ() + dc, p.GetX() + dr);
        const GridCoordinate s(p.GetZ() - dc, p.GetX() - dr);
        open = this->IsOpenWater(p) && this->IsOpenWater(r) && this->IsOpenWater(s);
    } while (open);

    GridCoordinate candidates[2];
    int num = 0;
    const GridCoordinate sides[2] = {GridCoordinate(q.GetZ() + dc, q.GetX() + dr),
                                     GridCoordinate(q.GetZ() - dc, q.GetX() - dr)};
    // A side tile qualifies only when it and all four of its neighbours are open, so the next leg
    // starts with room on every side.
    for (const GridCoordinate& c : sides) {
        if (!this->IsOpenWater(c)) continue;
        bool roomy = true;
        for (int d = 0; d < 4 && roomy; d++) {
            roomy = this->IsOpenWater(GridCoordinate(c.GetZ() + this->RowStep(d), c.GetX() + this->ColStep(d)));
        }
        if (roomy) candidates[num++] = c;
    }
    if (0 == num) {
        // With no side to turn to, the leg fails and the activity drops to 0, so the manager
        // removes the boat.
        this->activity = 0;
        return false;
    }
    this->tiles[0] = this->tiles[2];
    this->tiles[1] = q;
    // With two candidates, a draw above 20 (79 of the 100 values) takes the second side and any
    // other draw takes the first. With one candidate, that one is taken.
    this->tiles[2] = ((2 == num) && (this->Draw() % 100 > 20)) ? candidates[1] : candidates[0];
    return true;
}

bool WaterProductVisualization::AddStepPositions()
{
    const vector3 p0 = TileCentre(this->tiles[0]);
    // The leg is drawn as a straight line from tiles[0] to tiles[2], split at its midpoint into
    // two entries with the same heading and half the time each. For example, 30 units at speed 3
    // give two 5-second entries.
    const vector3 p1 = TileCentre(this->tiles[2]);
    const vector3 v = p1 - p0;
    const float t = v.Length() / this->GetDescription().GetSpeed();
    this->AddPosition(LookAtEntry(p0, p1, p0 + v * 0.5f, t * 0.5f));
    this->AddPosition(LookAtEntry(p0, p1, p1, t * 0.5f));
    return true;
}

bool WaterProductVisualization::ComputeStartPosition()
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    // A tile counts once for each direction with room for a run.
    xArray<GridCoordinate> found(0, 64);
    for (int z = 0; z < terrain->GetHeight(); z++) {
        for (int x = 0; x < terrain->GetWidth(); x++) {
            const GridCoordinate t(z, x);
            if (!this->IsOpenWater(t)) continue;
            for (int d = 0; d < 4; d++) {
                const GridCoordinate a(z + this->RowStep(d), x + this->ColStep(d));
                const GridCoordinate b(z + 2 * this->RowStep(d), x + 2 * this->ColStep(d));
                // A tile with open water two steps deep in three directions is added three times,
                // so tiles with more room are drawn more often.
                if (this->IsOpenWater(a) && this->IsOpenWater(b)) found.Append(t);
            }
        }
    }
    if (0 == found.Size()) return false;
    this->tiles[2] = found[this->Draw() % found.Size()];
    this->tiles[0] = this->tiles[2];
    // The first open neighbour in direction order is used. If there is none, the start fails.
    for (int d = 0; d < 4; d++) {
        const GridCoordinate p(this->tiles[0].GetZ() + this->RowStep(d), this->tiles[0].GetX() + this->ColStep(d));
        if (!this->IsOpenWater(p)) continue;
        // The boat heads from p across the chosen tile.
        this->tiles[0] = p;
        this->tiles[1] = p;
        // The first leg only places the boat: SkipToLastPosition puts it at the leg's end, and the
        // second leg is the first move that is shown.
        if (!this->ChooseNextLeg() || !this->AddStepPositions()) return false;
        this->SkipToLastPosition();
        return this->ChooseNextLeg() && this->AddStepPositions();
    }
    return false;
}

bool WaterProductVisualization::ComputeWay()
{
    x_assert(this->HasStarted());
    // A failed leg has already set the activity to 0, and Update also treats the false result as
    // the end.
    if (!this->ChooseNextLeg()) return false;
    return this->AddStepPositions();
}
