#ifndef XMARKETSTATUSWINDOW_H
#define XMARKETSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xMarketStatusWindow (class "xmarketstatuswindow"): the status window of a market.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xMarketStatusWindow : public xBuildingStatusWindow {};

#endif
