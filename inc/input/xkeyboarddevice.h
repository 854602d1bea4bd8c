#ifndef X_KEYBOARDDEVICE_H
#define X_KEYBOARDDEVICE_H
//------------------------------------------------------------------------------
//  xKeyboardDevice: stands for a keyboard the back end found. Keys reach
//  the input server through the window, so this device exports nothing and
//  ignores its data.
//------------------------------------------------------------------------------
#include "input/xinputdevice.h"

class xKeyboardDevice : public xInputDevice {
public:
    xKeyboardDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons, int numPovs);
    void Export(xRoot* dir) override;
    void OnButton(int button, bool pressed) override;
};

#endif
