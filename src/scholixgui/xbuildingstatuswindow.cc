//------------------------------------------------------------------------------
//  xBuildingStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"

X_IMPLEMENT_CLASS_NOCMDS(xBuildingStatusWindow, "xguiclientwindow");

xBuildingStatusWindow::xBuildingStatusWindow() {}

xBuildingStatusWindow::~xBuildingStatusWindow() {}

void xBuildingStatusWindow::SetBuilding(Building* b)
{
    x_assert(b);
    this->refBuilding.Set(b);
}

Building* xBuildingStatusWindow::GetBuilding() const
{
    return static_cast<Building*>(this->refBuilding.get_unsafe());
}
