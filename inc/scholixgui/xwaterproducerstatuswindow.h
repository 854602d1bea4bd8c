#ifndef XWATERPRODUCERSTATUSWINDOW_H
#define XWATERPRODUCERSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xWaterproducerStatusWindow (class "xwaterproducerstatuswindow"): the
//  status window of a water producer. After the provider's rows it shows
//  the ground productivity, and, only when they lower it, what the other
//  water producers in range and the other neighbours take off the
//  productivity (without the sign, in the warning colour).
//------------------------------------------------------------------------------
#include "scholixgui/xproviderstatuswindow.h"

class xWaterproducerStatusWindow : public xProviderStatusWindow {
public:
    virtual void UpdateStatusInfo() override;
};

#endif
