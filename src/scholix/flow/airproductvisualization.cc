//------------------------------------------------------------------------------
//  AirProductVisualization
//------------------------------------------------------------------------------
#include "scholix/flow/airproductvisualization.h"
#include "scholix/world/terrain.h"

// Two tiles, the start and the end of the current flight.
AirProductVisualization::AirProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState)
    : ProductVisualization(desc, randState), tiles(2)
{
}

bool AirProductVisualization::ChooseRoute()
{
    // A terrain is required; the route is drawn on its edges.
    Terrain* terrain = Terrain::HasInstance() ? Terrain::Instance() : 0;
    x_assert(terrain != 0);
    const int w = terrain->GetWidth();
    const int h = terrain->GetHeight();
    // The edge positions are drawn modulo W - 1 and H - 1.
    if ((w < 2) || (h < 2)) return false;
    // a lies on the first row and b on the last, c on the first column and d on the last.
    // Positions along an edge run from 0 to size - 2, so w = 2 always gives 0.
    const GridCoordinate a(0, this->Draw() % (w - 1));
    const GridCoordinate b(h - 1, this->Draw() % (w - 1));
    const GridCoordinate c(this->Draw() % (h - 1), 0);
    const GridCoordinate d(this->Draw() % (h - 1), w - 1);
    // All four edge points are drawn before the direction, so each call uses up the same number of
    // draws: 0 and 1 fly between the first and last rows, 2 and 3 between the first and last
    // columns.
    switch (this->Draw() % 4) {
    case 0: this->tiles[0] = a; this->tiles[1] = b; break;
    case 1: this->tiles[0] = b; this->tiles[1] = a; break;
    case 2: this->tiles[0] = c; this->tiles[1] = d; break;
    default: this->tiles[0] = d; this->tiles[1] = c; break;
    }
    return true;
}

bool AirProductVisualization::AddFlightPositions()
{
    // Both ends are tile centres scaled by EdgeFactor.
    const vector3 p0 = TileCentre(this->tiles[0]) * EdgeFactor;
    const vector3 p1 = TileCentre(this->tiles[1]) * EdgeFactor;
    // A jump to the start, then the flight.
    this->AddPosition(LookAtEntry(p0, p1, p0, 0.0001f));
    // The flight takes the distance divided by the description's speed.
    this->AddPosition(LookAtEntry(p0, p1, p1, (p1 - p0).Length() / this->GetDescription().GetSpeed()));
    return true;
}

bool AirProductVisualization::ComputeStartPosition()
{
    if (!this->ChooseRoute()) return false;
    // Parked at the start for a while; the first update replaces this
    // entry at once by the next route's.
    PositionEntry e;
    e.isMatrix = true;
    e.matrix.SetTranslation(TileCentre(this->tiles[0]) * EdgeFactor);
    // The parked time is 0 to 495 in steps of 5.
    e.duration = (float)(this->Draw() % 100) * 5.0f;
    this->AddPosition(e);
    this->SkipToLastPosition();
    return true;
}

bool AirProductVisualization::ComputeWay()
{
    // A way can only be computed after the start position has been set.
    x_assert(this->HasStarted());
    return this->ChooseRoute() && this->AddFlightPositions();
}
