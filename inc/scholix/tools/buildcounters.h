#ifndef SCHOLIX_BUILDCOUNTERS_H
#define SCHOLIX_BUILDCOUNTERS_H
//------------------------------------------------------------------------------
//  BuildCounters: the running game's counters that name the distribution
//  channels the placement tools make and mark their flood fills. The game
//  keeps them; it registers itself while it exists.
//------------------------------------------------------------------------------
#include "scholix/economy/soleinstance.h"

class BuildCounters : public SoleInstance<BuildCounters> {
public:
    // The next channel number (the first is 1).
    virtual int NextChannelNumber() = 0;
    // The next flood mark (the first is 1).
    virtual int NextFloodID() = 0;
};

#endif
