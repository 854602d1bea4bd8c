#ifndef SCHOLIX_POPULATIONRULES_H
#define SCHOLIX_POPULATIONRULES_H
//------------------------------------------------------------------------------
//  PopulationRules: the two rules of the town's growth that the game
//  master's global settings table sets. The population, which moves the
//  people between the residences, is the one that keeps them: it registers
//  itself while it exists.
//------------------------------------------------------------------------------
#include "scholix/economy/soleinstance.h"

class PopulationRules : public SoleInstance<PopulationRules> {
public:
    // Every how many days the population is recomputed.
    virtual void SetUpdateDays(int numDays) = 0;
    // By how much (a factor) the town may grow or shrink at one update.
    virtual void SetMaxChange(float val) = 0;
};

#endif
