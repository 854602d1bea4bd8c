#ifndef XPROVIDERSTATUSWINDOW_H
#define XPROVIDERSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xProviderStatusWindow (class "xproviderstatuswindow"): the status window of a provider (power, and the base of water and residence).
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xProviderStatusWindow : public xBuildingStatusWindow {};

#endif
