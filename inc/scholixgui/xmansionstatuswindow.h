#ifndef XMANSIONSTATUSWINDOW_H
#define XMANSIONSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xMansionStatusWindow (class "xmansionstatuswindow"): the status window of the mansion.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xMansionStatusWindow : public xBuildingStatusWindow {};

#endif
