#ifndef SCHOLIX_WATERPRODUCTVISUALIZATION_H
#define SCHOLIX_WATERPRODUCTVISUALIZATION_H
//------------------------------------------------------------------------------
//  WaterProductVisualization (drive way type Water): a boat cruising on
//  open water (water tiles with water on every neighbour on the grid and
//  no structure): long straight runs until the water narrows, then a turn
//  to one side, until it finds no way on.
//------------------------------------------------------------------------------
#include "scholix/flow/productvisualization.h"
#include "scholix/world/gridcoordinate.h"

class WaterProductVisualization : public ProductVisualization {
public:
    WaterProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState);

    bool IsOpenWater(const GridCoordinate& tile) const;
    // The next straight run and the turn at its end; false (activity 0)
    // when the boat cannot turn there.
    bool ChooseNextLeg();
    // Queues the leg from tiles[0] to tiles[2].
    bool AddStepPositions();
    virtual bool ComputeStartPosition() override;
    virtual bool ComputeWay() override;

    // tiles[0] the start of the leg, tiles[1] its turning tile, tiles[2]
    // its end.
    const GridCoordinate& GetTile(int i) const { return this->tiles[i]; }
    void SetTiles(const GridCoordinate& start, const GridCoordinate& turn, const GridCoordinate& end);

private:
    xFixedArray<GridCoordinate> tiles;
};

#endif
