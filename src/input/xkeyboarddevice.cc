//------------------------------------------------------------------------------
//  xKeyboardDevice
//------------------------------------------------------------------------------
#include "input/xkeyboarddevice.h"

// Keyboard devices are built with buttons only: a nonzero axis or pov count fails the assertions
// below.
xKeyboardDevice::xKeyboardDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons,
                                 int numPovs)
    : xInputDevice(ks, is, number, numAxes, numButtons, numPovs)
{
    x_assert(0 == this->numAxes);
    x_assert(0 == this->numPovs);
}

void xKeyboardDevice::Export(xRoot* dir)
{
    x_assert(dir);
}

// Both arguments are ignored, so no button event is put for any key here.
void xKeyboardDevice::OnButton(int, bool) {}
