#ifndef XFACTORYSTATUSWINDOW_H
#define XFACTORYSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xFactoryStatusWindow (class "xfactorystatuswindow"): the status window of a factory.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xFactoryStatusWindow : public xBuildingStatusWindow {};

#endif
