#ifndef XBUILDINGSTATUSWINDOW_H
#define XBUILDINGSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xBuildingStatusWindow (class "xbuildingstatuswindow"), the base of a family:
//  the modal window that a left click on a building opens, showing that
//  building's status. The opener creates it hidden, hands it the building
//  and shows it. The class the opener chooses follows the building's kind
//  (each subclass has its own header):
//
//      xbuildingstatuswindow
//          xproviderstatuswindow
//              xwaterproducerstatuswindow
//              xresidencestatuswindow
//          xfactorystatuswindow
//              xfarmstatuswindow
//          xexporterstatuswindow
//          xmarketstatuswindow
//          xmansionstatuswindow
//          xresearchstatuswindow
//
//  This version keeps the building; the text columns, the workers slider
//  and the interior picture come with the game windows.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"
#include "scholix/flow/buildingview.h"

class xBuildingStatusWindow : public xGuiClientWindow, public BuildingView {
public:
    xBuildingStatusWindow();
    virtual ~xBuildingStatusWindow();

    // The building the window shows (given before it is shown).
    virtual void SetBuilding(Building* b) override;
    // Null once the building is gone.
    Building* GetBuilding() const;

private:
    xRef<xRoot> refBuilding;
};

#endif
