//------------------------------------------------------------------------------
//  xFactoryStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xfactorystatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xFactoryStatusWindow, "xbuildingstatuswindow");
