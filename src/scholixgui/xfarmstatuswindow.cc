//------------------------------------------------------------------------------
//  xFarmStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xfarmstatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xFarmStatusWindow, "xfactorystatuswindow");
