#ifndef SCHOLIX_CONTERMINATION_H
#define SCHOLIX_CONTERMINATION_H
//------------------------------------------------------------------------------
//  Contermination (class "contermination"): a contaminated area of a level
//  (old mines, pipelines, streets, spills). It neither produces nor
//  consumes; statistics, events and the renaturation count it, and its
//  negative productivity influence weighs on the buildings around it.
//  Producing is fatal, as on a plain building.
//------------------------------------------------------------------------------
#include "scholix/buildings/building.h"

class Contermination : public Building {
public:
    virtual bool IsClearedByWrecking() const override { return true; }
};

#endif
