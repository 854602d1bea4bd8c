#ifndef XPROVIDERSTATUSWINDOW_H
#define XPROVIDERSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xProviderStatusWindow (class "xproviderstatuswindow"): the status window
//  of a provider (power, and the base of the water and residence windows).
//  After the base rows it shows what the building provided in its last
//  production pass ("provides") and its productivity, both red while they
//  fall short: red of strength 1 - N^2 (nothing provided is full red, one
//  unit or more black) and 1 - p^2.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xClass;

class xProviderStatusWindow : public xBuildingStatusWindow {
public:
    xProviderStatusWindow();
    virtual void UpdateStatusInfo() override;

protected:
    // The class "provider", looked up by each window: a class object lives
    // only as long as its kernel, and tests make many kernels in a process.
    xClass* providerClass;
};

#endif
