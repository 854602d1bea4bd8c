#ifndef SCHOLIX_TOWN_H
#define SCHOLIX_TOWN_H
//------------------------------------------------------------------------------
//  Town: the container of a running game's built world, as the buildings,
//  the population and the networks call it. The infrastructure, which also
//  drives the placement tools above them, is the one town: it registers
//  itself while it exists, so these layers never name it.
//------------------------------------------------------------------------------
#include "scholix/economy/soleinstance.h"
#include "util/xarray.h"

class Building;
class GridCoordinate;
class StructureRegistry;

class Town : public SoleInstance<Town> {
public:
    virtual bool IsOpen() const = 0;
    // The registry of the town's structures.
    virtual StructureRegistry* GetStructureRegistry() const = 0;
    // The idle and working buildings, kept from day to day.
    virtual const xArray<Building*>& ActiveBuildings() const = 0;
    // Recomputes the living quality and productivity that every building
    // gives the buildings around it.
    virtual void UpdateAllInfluences() = 0;
    // The track on `tile` is crossed by a street (or no longer is): the
    // tile joins (or leaves) the street network, which is then reconnected.
    virtual void SetStreetCrossing(const GridCoordinate& tile, bool crossing) = 0;
};

#endif
