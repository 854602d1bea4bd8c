#ifndef X_RELMOUSEDEVICE_H
#define X_RELMOUSEDEVICE_H
//------------------------------------------------------------------------------
//  xRelMouseDevice: a mouse read as motion deltas ("relmouse<n>"). x and y
//  are scaled, averaged over five samples and multiplied by the input
//  server's mouse factor; the wheel only pulses its virtual buttons. An
//  axis that did not move in a frame reports 0 at the frame's end.
//------------------------------------------------------------------------------
#include "input/xinputdevice.h"
#include "input/xaxisfilter.h"

class xRelMouseDevice : public xInputDevice {
public:
    xRelMouseDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons, int numPovs);
    void Export(xRoot* dir) override;
    void BeginFrame() override;
    void OnAxis(int axis, int raw) override;
    void OnButton(int button, bool pressed) override;
    void EndFrame() override;
    int GetDeviceId() const;

private:
    void ResetAxis(int axis);
    bool movedX;
    bool movedY;
    xAxisFilter filterX;
    xAxisFilter filterY;
};

#endif
