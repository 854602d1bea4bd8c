#ifndef XRESEARCHSTATUSWINDOW_H
#define XRESEARCHSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xResearchStatusWindow (class "xresearchstatuswindow"): the status window of a research building.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xResearchStatusWindow : public xBuildingStatusWindow {};

#endif
