//------------------------------------------------------------------------------
//  xResidenceStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xresidencestatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xResidenceStatusWindow, "xproviderstatuswindow");
