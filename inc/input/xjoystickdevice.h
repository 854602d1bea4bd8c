#ifndef X_JOYSTICKDEVICE_H
#define X_JOYSTICKDEVICE_H
//------------------------------------------------------------------------------
//  xJoystickDevice: a joystick or gamepad ("joy<n>"). Axes are normalised
//  to -1..1 over the axis range with a small dead band, the first four are
//  averaged over three samples, and the half-axes report the square of
//  their part. POVs report -1, 0 or +1 per direction. A still stick keeps
//  reporting its position every frame.
//------------------------------------------------------------------------------
#include "input/xinputdevice.h"
#include "input/xaxisfilter.h"

class xJoystickDevice : public xInputDevice {
public:
    enum { NumFilters = 4 };
    xJoystickDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons, int numPovs);
    void Export(xRoot* dir) override;
    void OnAxis(int axis, int raw) override;
    void OnButton(int button, bool pressed) override;
    void OnPov(int pov, int raw) override;
    void EndFrame() override;
    int GetDeviceId() const;

private:
    void SetAxisValue(int axis, float v);
    xAxisFilter filters[NumFilters];
    bool rangeLogged;
};

#endif
