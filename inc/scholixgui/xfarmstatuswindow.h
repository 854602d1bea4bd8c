#ifndef XFARMSTATUSWINDOW_H
#define XFARMSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xFarmStatusWindow (class "xfarmstatuswindow"): the status window of a
//  farm: the factory's rows, then the ground productivity (the share of its
//  cells on agricultural ground) in a red of strength 1 - g^2.
//------------------------------------------------------------------------------
#include "scholixgui/xfactorystatuswindow.h"

class xFarmStatusWindow : public xFactoryStatusWindow {
public:
    virtual void UpdateStatusInfo() override;
};

#endif
