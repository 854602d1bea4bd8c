//------------------------------------------------------------------------------
//  xFarmStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xfarmstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xFarmStatusWindow, "xfactorystatuswindow");

void xFarmStatusWindow::UpdateStatusInfo()
{
    xFactoryStatusWindow::UpdateStatusInfo();
    const float g = this->GetBuilding()->GetGroundProductivity();
    char buf[32];
    snprintf(buf, sizeof(buf), "%i%%", Percent(g));
    this->AppendRow(Caption("Ground Productivity").Get(), buf, GradedRed(1.0f - g * g));
}
