#ifndef XRESIDENCESTATUSWINDOW_H
#define XRESIDENCESTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xResidenceStatusWindow (class "xresidencestatuswindow"): the status window of a residence, with its upgrade verdict.
//------------------------------------------------------------------------------
#include "scholixgui/xproviderstatuswindow.h"

class xResidenceStatusWindow : public xProviderStatusWindow {};

#endif
