#ifndef SCHOLIX_BUILDINGVIEW_H
#define SCHOLIX_BUILDINGVIEW_H
//------------------------------------------------------------------------------
//  BuildingView: what a building's status window (class
//  "xbuildingstatuswindow" and its kinds) takes from the code that opens
//  it: the building, before the window is shown. The window classes
//  implement it beside their GUI base; the feedback manager creates them by
//  class name through the GUI server and reaches them through this
//  interface, so that the game flow does not link the game windows.
//------------------------------------------------------------------------------
class Building;

class BuildingView {
public:
    virtual ~BuildingView() {}
    virtual void SetBuilding(Building* building) = 0;
};

#endif
