#ifndef SCHOLIX_NATUREPRODUCTVISUALIZATION_H
#define SCHOLIX_NATUREPRODUCTVISUALIZATION_H
//------------------------------------------------------------------------------
//  NatureProductVisualization (drive way type Nature): a herd or a flock
//  wandering tile by tile over grass and farmland beside grown
//  renaturation areas. It prefers to go straight on, turns back at dead
//  ends and ends after about 50 steps (one activity per step, one more
//  per turn back), or at once when it is trapped on a tile that is no
//  longer a nature tile.
//------------------------------------------------------------------------------
#include "scholix/flow/productvisualization.h"
#include "scholix/world/gridcoordinate.h"

class xClass;

class NatureProductVisualization : public ProductVisualization {
public:
    NatureProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState);

    // Grass or farmland on the grid, free or holding a renaturation area,
    // with no other structure in the 3x3 block around it and at least one
    // renaturation area there that holds points and borders an area of
    // its class.
    bool IsNatureTile(const GridCoordinate& tile) const;
    // One step of the walk; false when the herd is trapped.
    bool ChooseNextTile();
    // Queues the step from tiles[0] to tiles[1]: turning on the first
    // half, walking straight on the second.
    bool AddStepPositions();
    virtual bool ComputeStartPosition() override;
    virtual bool ComputeWay() override;

    // tiles[0] the tile the current step starts from, tiles[1] its target.
    const GridCoordinate& GetTile(int i) const { return this->tiles[i]; }
    void SetTiles(const GridCoordinate& from, const GridCoordinate& to);

private:
    xFixedArray<GridCoordinate> tiles;
    // Looked up per herd: a class pointer kept beyond its kernel would
    // dangle.
    xClass* renaConsumerClass;
};

#endif
