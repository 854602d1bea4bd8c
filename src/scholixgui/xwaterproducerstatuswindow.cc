//------------------------------------------------------------------------------
//  xWaterproducerStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xwaterproducerstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/waterprovider.h"
#include <cmath>

// A status window for a producing building that adds productivity rows after the base provider
// rows. Ground productivity is always listed. Water-neighbour and building influences are listed
// only for water providers, and only when negative, as warnings showing their magnitude.
X_IMPLEMENT_CLASS_NOCMDS(xWaterproducerStatusWindow, "xproviderstatuswindow");

void xWaterproducerStatusWindow::UpdateStatusInfo()
{
    xProviderStatusWindow::UpdateStatusInfo();
    Building* bld = this->GetBuilding();

    const float g = bld->GetGroundProductivity();
    // The red grade grows as productivity falls: g 0.5 gives 1 - 0.25 = 0.75.
    this->AppendRow(Caption("Ground Productivity").Get(), PercentText(Percent(g)).Get(), GradedRed(1.0f - g * g));

    // A water producer window opens only on water providers; any other
    // provider simply has no water neighbours.
    if (!bld->IsA("waterprovider")) return;
    WaterProvider* water = static_cast<WaterProvider*>(bld);
    const float w = water->GetWaterProducerInfluence();
    // An influence at or above zero adds no row; -0.2 is shown as the percent of 0.2.
    if (w < 0.0f) {
        this->AppendRow(Caption("Water Neighbourhood Productivity").Get(), PercentText(Percent(std::fabs(w))).Get(),
                        warningColor);
    }
    const float n = water->GetBuildingInfluence();
    if (n < 0.0f) {
        this->AppendRow(Caption("Neighbourhood Productivity").Get(), PercentText(Percent(std::fabs(n))).Get(),
                        warningColor);
    }
}
