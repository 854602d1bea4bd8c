//------------------------------------------------------------------------------
//  xFactoryStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xfactorystatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xFactoryStatusWindow, "xbuildingstatuswindow");

void xFactoryStatusWindow::UpdateStatusInfo()
{
    xBuildingStatusWindow::UpdateStatusInfo();
    Building* building = this->GetBuilding();
    x_assert2(building, "building");
    char buf[64];

    const Product& out = building->GetOutgoingProduct();
    if (Product::InvalidType != out.GetType()) {
        this->AppendRow(Caption("producing").Get(), out.GetDisplayName().Get());
        const int quantity = out.GetQuantity();
        x_assert(quantity >= 0);
        snprintf(buf, sizeof(buf), "%d (%.0f%%)", quantity, building->GetProductionAmount() * 100.0f);
        this->AppendRow("", buf);
    }

    const float p = building->GetProductivity();
    snprintf(buf, sizeof(buf), "%d %%", Percent(p));
    this->AppendRow(Caption("productivity").Get(), buf, GradedRed(1.0f - p * p));
}
