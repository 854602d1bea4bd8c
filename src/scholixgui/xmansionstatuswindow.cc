//------------------------------------------------------------------------------
//  xMansionStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xmansionstatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xMansionStatusWindow, "xbuildingstatuswindow");
