#ifndef SCHOLIX_RENATURATIONGAUGE_H
#define SCHOLIX_RENATURATIONGAUGE_H
//------------------------------------------------------------------------------
//  RenaturationGauge: how far the level has returned to nature, as the
//  terrain's clouds show it. The renaturation, which collects the points of
//  the renaturing buildings, is the one gauge: it registers itself while
//  it exists.
//------------------------------------------------------------------------------
#include "scholix/economy/soleinstance.h"

class RenaturationGauge : public SoleInstance<RenaturationGauge> {
public:
    // 0..100.
    virtual int GetPercentage() const = 0;
};

#endif
