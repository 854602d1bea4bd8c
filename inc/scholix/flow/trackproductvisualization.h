#ifndef SCHOLIX_TRACKPRODUCTVISUALIZATION_H
#define SCHOLIX_TRACKPRODUCTVISUALIZATION_H
//------------------------------------------------------------------------------
//  TrackProductVisualization (drive way type Track): a train running tile
//  by tile along idle or working track pieces, reversing at the end of the
//  line. It starts only on a straight piece of four tiles and ends when
//  it finds neither a tile ahead nor room to reverse.
//------------------------------------------------------------------------------
#include "scholix/flow/productvisualization.h"
#include "scholix/world/gridcoordinate.h"

class TrackProductVisualization : public ProductVisualization {
public:
    TrackProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState);

    // On the grid, in a track network, its piece idle or working.
    bool IsTrackTile(const GridCoordinate& tile) const;
    // One step along the line, or the jump back at its end (activity 0
    // when there is neither).
    bool ChooseNextTile();
    // Queues the jump to tiles[0] and the run to tiles[1].
    bool AddStepPositions();
    virtual bool ComputeStartPosition() override;
    virtual bool ComputeWay() override;

    const GridCoordinate& GetTile(int i) const { return this->tiles[i]; }
    void SetTiles(const GridCoordinate& from, const GridCoordinate& to);

private:
    xFixedArray<GridCoordinate> tiles;
};

#endif
