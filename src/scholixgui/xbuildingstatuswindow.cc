//------------------------------------------------------------------------------
//  xBuildingStatusWindow and its family
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"

X_IMPLEMENT_CLASS_NOCMDS(xBuildingStatusWindow, "xguiclientwindow");
X_IMPLEMENT_CLASS_NOCMDS(xProviderStatusWindow, "xbuildingstatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xWaterproducerStatusWindow, "xproviderstatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xResidenceStatusWindow, "xproviderstatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xFactoryStatusWindow, "xbuildingstatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xFarmStatusWindow, "xfactorystatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xExporterStatusWindow, "xbuildingstatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xMarketStatusWindow, "xbuildingstatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xMansionStatusWindow, "xbuildingstatuswindow");
X_IMPLEMENT_CLASS_NOCMDS(xResearchStatusWindow, "xbuildingstatuswindow");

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
