//------------------------------------------------------------------------------
//  xExporterStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xexporterstatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xExporterStatusWindow, "xbuildingstatuswindow");
