#ifndef SCHOLIX_TRACK_H
#define SCHOLIX_TRACK_H
//------------------------------------------------------------------------------
//  Track (class "track"): a lane of the rail network. Its neighbours are
//  the tiles around it that carry a track network; tiles that carry only a
//  street network count apart, as street neighbours. A straight track
//  between two track neighbours with at least two street neighbours is a
//  level crossing: it then carries the street network on its tile too,
//  joined and left through the infrastructure's track tool, after which
//  the infrastructure reconnects the buildings to the changed channels.
//------------------------------------------------------------------------------
#include "scholix/network/lane.h"

class Track : public Lane {
public:
    Track();
    virtual void UpdateShape() override;
    // Whether the last shape update made the track a level crossing.
    bool IsLevelCrossing() const { return this->IsStreetPiece(); }

private:
    // Joins or leaves the street network of its own tile.
    void UpdateStreetShare(bool crossing);
};

#endif
