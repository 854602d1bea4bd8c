//------------------------------------------------------------------------------
//  xWaterproducerStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xwaterproducerstatuswindow.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xWaterproducerStatusWindow, "xproviderstatuswindow");
