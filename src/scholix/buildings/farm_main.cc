//------------------------------------------------------------------------------
//  Farm
//------------------------------------------------------------------------------
#include "scholix/buildings/farm.h"
#include "kernel/xkernelserver.h"
#include "scholix/world/ground.h"
#include "scholix/world/terrain.h"

X_IMPLEMENT_CLASS(Farm, "producer");

void Farm::SetLowerGroundInfluenceLimit(float limit)
{
    // This is the same range the script command checks, so the ground's share always has a span of
    // 1 - limit above the limit.
    x_assert(limit >= 0.0f && limit < 1.0f);
    this->lowerGroundInfluenceLimit = limit;
}

void Farm::OnGridAreaChanged()
{
    Producer::OnGridAreaChanged();
    // Without terrain the productivity keeps whatever it was last set to.
    if (!this->HasTerrain()) return;
    Terrain* terrain = this->GetTerrain();
    int agrar = 0;
    int usable = 0;
    for (int z = this->GetFirstCell().GetZ(); z <= this->GetLastCell().GetZ(); z++) {
        for (int x = this->GetFirstCell().GetX(); x <= this->GetLastCell().GetX(); x++) {
            GridCoordinate c(z, x);
            // Footprint cells that lie off the terrain are skipped and count toward neither
            // figure.
            if (!terrain->ValidIndex(c)) continue;
            int ground = terrain->TileAt(c).GetGroundType();
            if (Ground::Agrar == ground) agrar++;
            if ((Ground::Agrar == ground) || (Ground::Grass == ground)) usable++;
        }
    }
    // Only agrar and grass tiles count as usable, and other tiles do not dilute the share. With 6
    // agrar and 2 grass tiles, share = 6 / 8 = 0.75. With no usable tile the share is 0.
    float share = (usable > 0) ? (float)agrar / (float)usable : 0.0f;
    float limit = this->lowerGroundInfluenceLimit;
    float diff = 1.0f - limit;
    x_assert(diff > 0.0f);
    // The productivity spans the limit up to 1. With limit 0.4 and share 0.75, 0.4 + 0.75 * 0.6 =
    // 0.85. An all-agrar footprint gives 1, and no agrar tile gives the limit itself.
    this->SetGroundProductivity(limit + share * diff);
}
