#ifndef XEXPORTERSTATUSWINDOW_H
#define XEXPORTERSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xExporterStatusWindow (class "xexporterstatuswindow"): the status window
//  of the level's exporter. After the base rows one row tells whether it
//  exports (with the sales bonus) or why not: no workers, or no connection
//  of its transport type to the level's border.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xExporterStatusWindow : public xBuildingStatusWindow {
public:
    virtual void UpdateStatusInfo() override;
};

#endif
