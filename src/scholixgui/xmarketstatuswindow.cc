//------------------------------------------------------------------------------
//  xMarketStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xmarketstatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xMarketStatusWindow, "xbuildingstatuswindow");
