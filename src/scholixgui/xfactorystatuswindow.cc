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
    // The base building rows come first; the factory rows are appended below them.
    xBuildingStatusWindow::UpdateStatusInfo();
    Building* building = this->GetBuilding();
    x_assert2(building, "building");
    char buf[64];

    const Product& out = building->GetOutgoingProduct();
    // A building with no outgoing product gets no production rows, only the productivity row.
    if (Product::InvalidType != out.GetType()) {
        this->AppendRow(Caption("producing").Get(), out.GetDisplayName().Get());
        const int quantity = out.GetQuantity();
        x_assert(quantity >= 0);
        // Second row under the "producing" caption, for example "12 (80%)". snprintf cuts the text
        // at the 64-byte buffer.
        snprintf(buf, sizeof(buf), "%d (%s)", quantity, PercentText(Percent(building->GetProductionAmount())).Get());
        this->AppendRow("", buf);
    }

    const float p = building->GetProductivity();
    // GradedRed gets 1 - p*p. So p = 1 gives 0, p = 0.5 gives 0.75 and p = 0 gives 1.
    this->AppendRow(Caption("productivity").Get(), PercentText(Percent(p)).Get(), GradedRed(1.0f - p * p));
}
