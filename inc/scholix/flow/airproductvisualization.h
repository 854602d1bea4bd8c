#ifndef SCHOLIX_AIRPRODUCTVISUALIZATION_H
#define SCHOLIX_AIRPRODUCTVISUALIZATION_H
//------------------------------------------------------------------------------
//  AirProductVisualization (drive way type Air): a plane flying straight
//  across the level from one edge to the opposite one, beyond both edges,
//  again and again on new random routes, until the manager removes it.
//  A grid of fewer than two rows or columns has no route.
//------------------------------------------------------------------------------
#include "scholix/flow/productvisualization.h"
#include "scholix/world/gridcoordinate.h"

class AirProductVisualization : public ProductVisualization {
public:
    // Flight positions lie this far out from the centre, so that a flight
    // begins and ends beyond the level's edge.
    static constexpr float EdgeFactor = 1.4f;

    AirProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState);

    // A new random crossing; false on a grid with fewer than two rows or
    // columns.
    bool ChooseRoute();
    // Queues the jump to the start and the flight.
    bool AddFlightPositions();
    virtual bool ComputeStartPosition() override;
    virtual bool ComputeWay() override;

    // tiles[0] where the flight starts, tiles[1] where it ends.
    const GridCoordinate& GetTile(int i) const { return this->tiles[i]; }

private:
    xFixedArray<GridCoordinate> tiles;
};

#endif
