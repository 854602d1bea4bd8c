#ifndef XEXPORTERSTATUSWINDOW_H
#define XEXPORTERSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xExporterStatusWindow (class "xexporterstatuswindow"): the status window of an exporter.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xExporterStatusWindow : public xBuildingStatusWindow {};

#endif
