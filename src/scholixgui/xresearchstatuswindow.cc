//------------------------------------------------------------------------------
//  xResearchStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xresearchstatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xResearchStatusWindow, "xbuildingstatuswindow");
