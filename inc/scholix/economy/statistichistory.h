#ifndef SCHOLIX_STATISTICHISTORY_H
#define SCHOLIX_STATISTICHISTORY_H
//------------------------------------------------------------------------------
//  StatisticHistory: the town's stored snapshots, oldest first, as prices
//  and the score read them. The statistic manager, which counts the
//  buildings, is the one history: it registers itself while it exists.
//------------------------------------------------------------------------------
#include "scholix/economy/soleinstance.h"
#include "scholix/economy/statisticsnapshot.h"

class StatisticHistory : public SoleInstance<StatisticHistory> {
public:
    virtual int GetNumSnapshots() const = 0;
    virtual const StatisticSnapshot& GetSnapshot(int i) const = 0;
    virtual const StatisticSnapshot& GetLastSnapshot() const = 0;
};

#endif
