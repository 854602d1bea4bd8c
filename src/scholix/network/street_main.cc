//------------------------------------------------------------------------------
//  Street
//------------------------------------------------------------------------------
#include "scholix/network/street.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/ground.h"
#include "scholix/world/terrain.h"

X_IMPLEMENT_CLASS_NOCMDS(Street, "lane");

Street::Street()
{
    // Every street is a street piece from construction, so StreetAt counts it as a neighbour.
    this->SetStreetPiece(true);
}

// A street piece that stays: one on the tile, flagged, not being torn down.
static bool StreetAt(Terrain* t, int z, int x)
{
    // A cell outside the terrain grid counts as no neighbour.
    if (z < 0 || x < 0 || z >= t->GetHeight() || x >= t->GetWidth()) return false;
    Ground& tile = t->TileAt(GridCoordinate(z, x));
    if (!tile.HasStructure()) return false;
    Structure* s = tile.GetStructure();
    // A structure being torn down no longer counts, so its neighbours lose the link. Any structure
    // flagged as a street piece counts, a street bridge too.
    return s->IsStreetPiece() && (Structure::TearDown != s->GetState());
}

void Street::UpdateShape()
{
    Terrain* t = this->GetTerrain();
    const GridCoordinate c = t->PositionToTile(this->GetPosition());
    const int z = c.GetZ();
    const int x = c.GetX();
    // The arguments are north (z - 1), south (z + 1), east (x + 1) and west (x - 1), in
    // ApplyNeighbours' order. A street at (5,5) with streets at (4,5) and (5,6) gets north and
    // east, two neighbours on crossing axes, and so the curved look.
    this->ApplyNeighbours(StreetAt(t, z - 1, x), StreetAt(t, z + 1, x), StreetAt(t, z, x + 1), StreetAt(t, z, x - 1));
}
