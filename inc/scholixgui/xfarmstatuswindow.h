#ifndef XFARMSTATUSWINDOW_H
#define XFARMSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xFarmStatusWindow (class "xfarmstatuswindow"): the status window of a farm.
//------------------------------------------------------------------------------
#include "scholixgui/xfactorystatuswindow.h"

class xFarmStatusWindow : public xFactoryStatusWindow {};

#endif
