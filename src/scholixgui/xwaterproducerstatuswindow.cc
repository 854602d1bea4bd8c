//------------------------------------------------------------------------------
//  xWaterproducerStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xwaterproducerstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/waterprovider.h"
#include <cmath>
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xWaterproducerStatusWindow, "xproviderstatuswindow");

void xWaterproducerStatusWindow::UpdateStatusInfo()
{
    xProviderStatusWindow::UpdateStatusInfo();
    Building* bld = this->GetBuilding();
    char buf[32];

    const float g = bld->GetGroundProductivity();
    snprintf(buf, sizeof(buf), "%i%%", Percent(g));
    this->AppendRow(Caption("Ground Productivity").Get(), buf, GradedRed(1.0f - g * g));

    // A water producer window opens only on water providers; any other
    // provider simply has no water neighbours.
    if (!bld->IsA("waterprovider")) return;
    WaterProvider* water = static_cast<WaterProvider*>(bld);
    const float w = water->GetWaterProducerInfluence();
    if (w < 0.0f) {
        snprintf(buf, sizeof(buf), "%i%%", Percent(std::fabs(w)));
        this->AppendRow(Caption("Water Neighbourhood Productivity").Get(), buf, warningColor);
    }
    const float n = water->GetBuildingInfluence();
    if (n < 0.0f) {
        snprintf(buf, sizeof(buf), "%i%%", Percent(std::fabs(n)));
        this->AppendRow(Caption("Neighbourhood Productivity").Get(), buf, warningColor);
    }
}
