#ifndef SCHOLIXGUI_PDAPAGECHECK_H
#define SCHOLIXGUI_PDAPAGECHECK_H
//------------------------------------------------------------------------------
//  What every PDA page builds from: the game master with its price table
//  and at least one statistic snapshot. A script line that shows a page
//  outside a running game fails with the reason instead of ending the
//  program in an assertion.
//------------------------------------------------------------------------------
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/statisticmanager.h"
#include "util/xstring.h"

inline bool xPdaPageCanShow(const char* page, xString& why)
{
    if (!GameMaster::HasInstance() || !GameMaster::Instance()->PricesLoaded()) {
        why.Format("%s: no game with its price table", page);
        return false;
    }
    if (!StatisticManager::HasInstance() || (0 == StatisticManager::Instance()->GetNumSnapshots())) {
        why.Format("%s: no statistic snapshot yet", page);
        return false;
    }
    return true;
}

#endif
