//------------------------------------------------------------------------------
//  TrackProductVisualization
//------------------------------------------------------------------------------
#include "scholix/flow/trackproductvisualization.h"
#include "scholix/buildings/structure.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"

// tiles[0] is the tile the train comes from and tiles[1] the tile it drives to. Their difference
// is its direction.
TrackProductVisualization::TrackProductVisualization(const ProductVisualizationDescription& desc,
                                                     uint32_t& randState)
    : ProductVisualization(desc, randState), tiles(2)
{
}

void TrackProductVisualization::SetTiles(const GridCoordinate& from, const GridCoordinate& to)
{
    this->tiles[0] = from;
    this->tiles[1] = to;
}

bool TrackProductVisualization::IsTrackTile(const GridCoordinate& tile) const
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    // This is the same rule as for streets, applied to the track channel: only tiles with idle or
    // working structures carry a train.
    if (!terrain->ValidIndex(tile)) return false;
    Ground& ground = terrain->TileAt(tile);
    if (!ground.HasChannel(Ground::Track)) return false;
    x_assert2(ground.HasStructure(), "tile->HasStructure()");
    const int state = ground.GetStructure()->GetState();
    return (Structure::Idle == state) || (Structure::Working == state);
}

bool TrackProductVisualization::ChooseNextTile()
{
    const int dr = this->tiles[1].GetZ() - this->tiles[0].GetZ();
    const int dc = this->tiles[1].GetX() - this->tiles[0].GetX();
    x_assert2(dr >= -1 && dr <= 1, "directionRow >= -1 && directionRow <= 1");
    x_assert2(dc >= -1 && dc <= 1, "directionCol >= -1 && directionCol <= 1");
    // For example, a move from (5,5) to (5,6) has direction (0,1), so ahead is (5,7), behind is
    // (5,4) and behind2 is (5,3). If (5,7) is not track but (5,4) and (5,3) are, the next step
    // runs from (5,4) to (5,3).
    const GridCoordinate ahead(this->tiles[1].GetZ() + dr, this->tiles[1].GetX() + dc);
    const GridCoordinate behind(this->tiles[0].GetZ() - dr, this->tiles[0].GetX() - dc);
    const GridCoordinate behind2(this->tiles[0].GetZ() - 2 * dr, this->tiles[0].GetX() - 2 * dc);
    if (this->IsTrackTile(ahead)) {
        this->tiles[0] = this->tiles[1];
        this->tiles[1] = ahead;
    } else if (this->IsTrackTile(behind) && this->IsTrackTile(behind2)) {
        // The train jumps to one tile behind the one it came from and runs
        // backwards. Both tiles of that step must be track, or a line cut
        // short would send it off the rails.
        this->tiles[0] = behind;
        this->tiles[1] = behind2;
    } else {
        // The step is queued once more and the manager removes the train.
        this->activity = 0;
    }
    // This always returns true, so ComputeWay always queues a step. The end of a line is signalled
    // through the activity instead.
    return true;
}

bool TrackProductVisualization::AddStepPositions()
{
    const vector3 p0 = TileCentre(this->tiles[0]);
    const vector3 p1 = TileCentre(this->tiles[1]);
    // The first entry turns the model towards tiles[1] at tiles[0] almost at once. The second
    // drives it there in distance / speed; for example, 10 units at speed 5 take 2 seconds.
    this->AddPosition(LookAtEntry(p0, p1, p0, 0.00001f));
    this->AddPosition(LookAtEntry(p0, p1, p1, (p1 - p0).Length() / this->GetDescription().GetSpeed()));
    return true;
}

bool TrackProductVisualization::ComputeStartPosition()
{
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    xArray<GridCoordinate> found(0, 64);
    for (int z = 0; z < terrain->GetHeight(); z++) {
        for (int x = 0; x < terrain->GetWidth(); x++) {
            if (this->IsTrackTile(GridCoordinate(z, x))) found.Append(GridCoordinate(z, x));
        }
    }
    if (0 == found.Size()) return false;
    const GridCoordinate t = found[this->Draw() % found.Size()];
    // tiles[0] is set even when no direction fits. A false result makes Update set the activity to
    // 0.
    this->tiles[0] = t;
    // A straight piece of four: the tile ahead, the tile and two behind.
    GridCoordinate candidates[4];
    int num = 0;
    // A direction qualifies only with track ahead and on the two tiles behind. Each direction adds
    // at most one candidate, so four slots are enough.
    for (int d = 0; d < 4; d++) {
        const int r = this->RowStep(d), c = this->ColStep(d);
        const GridCoordinate ahead(t.GetZ() + r, t.GetX() + c);
        if (this->IsTrackTile(ahead) && this->IsTrackTile(GridCoordinate(t.GetZ() - r, t.GetX() - c)) &&
            this->IsTrackTile(GridCoordinate(t.GetZ() - 2 * r, t.GetX() - 2 * c))) {
            candidates[num++] = ahead;
        }
    }
    if (0 == num) return false;
    this->tiles[1] = candidates[this->Draw() % num];
    return this->AddStepPositions();
}

bool TrackProductVisualization::ComputeWay()
{
    x_assert(this->HasStarted());
    return this->ChooseNextTile() && this->AddStepPositions();
}
