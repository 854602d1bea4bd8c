#ifndef XFACTORYSTATUSWINDOW_H
#define XFACTORYSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xFactoryStatusWindow (class "xfactorystatuswindow"): the status window of
//  a producer that is neither a farm nor a market. After the base rows it
//  names the product it makes with the batch size and how far the next
//  batch has come (none for a building without an output), then its
//  productivity in a red of strength 1 - p^2.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xFactoryStatusWindow : public xBuildingStatusWindow {
public:
    virtual void UpdateStatusInfo() override;
};

#endif
