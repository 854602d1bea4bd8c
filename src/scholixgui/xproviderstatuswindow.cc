//------------------------------------------------------------------------------
//  xProviderStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xproviderstatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xProviderStatusWindow, "xbuildingstatuswindow");
