//------------------------------------------------------------------------------
//  Track
//------------------------------------------------------------------------------
#include "scholix/network/track.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/ground.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/tools/trackbuilder2.h"
#include "scholix/world/terrain.h"
#include "mathlib/xmath.h"

X_IMPLEMENT_CLASS_NOCMDS(Track, "lane");

namespace {
// What lies on one neighbour tile, as a track sees it.
struct Side {
    bool track = false;
    bool street = false;
};

// A tile with a track network is a track neighbour; one with only a street
// network a street neighbour. North must also hold a structure.
Side SideAt(Terrain* t, int z, int x, bool needsStructure)
{
    Side side;
    const GridCoordinate c(z, x);
    if (!t->ValidIndex(c)) return side;
    Ground& g = t->TileAt(c);
    if (needsStructure && !g.HasStructure()) return side;
    side.track = g.HasChannel(Ground::Track);
    side.street = !side.track && g.HasChannel(Ground::Street);
    return side;
}
}

Track::Track()
{
    this->SetTrackPiece(true);
}

void Track::UpdateShape()
{
    if (Structure::TearDown == this->GetState()) return;
    Terrain* t = this->GetTerrain();
    x_assert(t);
    const GridCoordinate& c = this->GetFirstCell();
    const int z = c.GetZ();
    const int x = c.GetX();
    const Side n = SideAt(t, z - 1, x, true);
    const Side s = SideAt(t, z + 1, x, false);
    const Side e = SideAt(t, z, x + 1, false);
    const Side w = SideAt(t, z, x - 1, false);
    const int tracks = (int)n.track + (int)s.track + (int)e.track + (int)w.track;
    const int streets = (int)n.street + (int)s.street + (int)e.street + (int)w.street;

    bool crossing = false;
    if ((2 == tracks) && (streets >= 2) && ((n.track && s.track) || (e.track && w.track))) {
        crossing = true;
        this->Show(&this->GetLook(LCross), n.track ? (float)(X_PI / 2) : 0.0f);
    } else if (tracks > 0) {
        this->ApplyNeighbours(n.track, s.track, e.track, w.track);
    }
    this->UpdateStreetShare(crossing);
}

void Track::UpdateStreetShare(bool crossing)
{
    this->SetStreetPiece(crossing);
    Ground& tile = this->GetTerrain()->TileAt(this->GetFirstCell());
    // A preview that the track tool shows over a tile is no piece of it:
    // the tile's networks belong to what lies there.
    if (!tile.HasStructure() || (tile.GetStructure() != this)) return;
    if (crossing == tile.HasChannel(Ground::Street)) return;
    Infrastructure* infra = Infrastructure::Instance();
    TrackBuilder2* builder = infra->GetTrackBuilder();
    if (crossing) {
        builder->AddToChannel(Ground::Street, this->GetFirstCell());
    } else {
        builder->RemoveFromChannel(Ground::Street, this->GetFirstCell());
    }
    infra->ReconnectChannels();
}
