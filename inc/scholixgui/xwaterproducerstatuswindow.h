#ifndef XWATERPRODUCERSTATUSWINDOW_H
#define XWATERPRODUCERSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xWaterproducerStatusWindow (class "xwaterproducerstatuswindow"): the status window of a water producer.
//------------------------------------------------------------------------------
#include "scholixgui/xproviderstatuswindow.h"

class xWaterproducerStatusWindow : public xProviderStatusWindow {};

#endif
