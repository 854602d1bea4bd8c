//------------------------------------------------------------------------------
//  xFarmStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xfarmstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"

X_IMPLEMENT_CLASS_NOCMDS(xFarmStatusWindow, "xfactorystatuswindow");

void xFarmStatusWindow::UpdateStatusInfo()
{
    // The factory rows, which assert that the building is set, come first. Ground productivity is
    // then graded like productivity, so g = 0.8 passes 0.36.
    xFactoryStatusWindow::UpdateStatusInfo();
    const float g = this->GetBuilding()->GetGroundProductivity();
    this->AppendRow(Caption("Ground Productivity").Get(), PercentText(Percent(g)).Get(), GradedRed(1.0f - g * g));
}
