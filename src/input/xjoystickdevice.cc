//------------------------------------------------------------------------------
//  xJoystickDevice
//------------------------------------------------------------------------------
#include "input/xjoystickdevice.h"
#include "input/xinputserver.h"

// The value store holds two half axes per axis and four per entry of numPovs, so 2 axes and 1 give
// 8. Only the first NumFilters axes are smoothed.
xJoystickDevice::xJoystickDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons,
                                 int numPovs)
    : xInputDevice(ks, is, number, numAxes, numButtons, numPovs),
      filters{{3, 1.0f / 3.0f}, {3, 1.0f / 3.0f}, {3, 1.0f / 3.0f}, {3, 1.0f / 3.0f}}, rangeLogged(false)
{
    int n = 2 * (this->numAxes + 2 * this->numPovs);
    if (n > 0) this->AllocValueStore(n);
}

int xJoystickDevice::GetDeviceId() const
{
    return this->number + xInputEvent::Joystick;
}

void xJoystickDevice::Export(xRoot* dir)
{
    this->ExportChannels(dir, "joy", this->GetDeviceId(), true);
}

// The signed value is split into squared halves: -0.5 gives 0.25 on half axis 2*axis and 0 on
// 2*axis+1, so small deflections count for less.
void xJoystickDevice::SetAxisValue(int axis, float v)
{
    float neg = v < 0.0f ? -v : 0.0f;
    float pos = v > 0.0f ? v : 0.0f;
    float parts[2] = {neg * neg, pos * pos};
    this->SetHalfAxes(this->GetDeviceId(), 2 * axis, parts, 2);
}

void xJoystickDevice::OnAxis(int axis, int raw)
{
    if ((axis < 0) || (axis >= this->numAxes)) return;
    // A device whose range could not be read has 0..0; dividing by it
    // would put Inf or NaN on the sliders.
    if (this->axisMax <= this->axisMin) {
        if (!this->rangeLogged) {
            x_printf("xJoystickDevice: joy%d has no usable axis range (%d..%d), its axes are ignored\n",
                     this->number, this->axisMin, this->axisMax);
            this->rangeLogged = true;
        }
        return;
    }
    // Maps raw onto -1..1. With the range 0..10, raw 0 gives -1, raw 5 gives 0 and raw 10 gives 1;
    // values within 0.01 of zero are then set to 0.
    float v = (float)(((double)raw - this->axisMin) / ((double)this->axisMax - this->axisMin) * 2.0 - 1.0);
    if ((v > -0.01f) && (v < 0.01f)) v = 0.0f;
    if (axis < NumFilters) {
        this->filters[axis].Push(v);
        v = this->filters[axis].GetAverage();
    }
    this->SetAxisValue(axis, v);
}

void xJoystickDevice::OnButton(int button, bool pressed)
{
    // Button numbers outside 0 to numButtons-1 are ignored.
    if ((button < 0) || (button >= this->numButtons)) return;
    if (pressed) this->PutButtonDownEvent(this->GetDeviceId(), button);
    else this->PutButtonUpEvent(this->GetDeviceId(), button);
}

void xJoystickDevice::OnPov(int pov, int raw)
{
    if ((pov < 0) || (pov >= this->numPovs)) return;
    // All low 16 bits set means centred; otherwise raw falls into one of eight ranges, each fixing
    // h and v. Example: raw 9000 is above 6750 and not above 11250, giving h = 1, v = 0 and parts
    // {0, 1, 0, 0}.
    int h = 0, v = 0;
    if (0xffff == (raw & 0xffff)) {
        // centred
    } else if ((raw > 33750) || (raw <= 2250)) v = -1;
    else if (raw <= 6750) h = 1, v = -1;
    else if (raw <= 11250) h = 1;
    else if (raw <= 15750) h = 1, v = 1;
    else if (raw <= 20250) v = 1;
    else if (raw <= 24750) h = -1, v = 1;
    else if (raw <= 29250) h = -1;
    else h = -1, v = -1;
    float parts[4] = {(float)(h < 0 ? 1 : 0), (float)(h > 0 ? 1 : 0), (float)(v < 0 ? 1 : 0), (float)(v > 0 ? 1 : 0)};
    // The four parts go to half axes 2*numAxes + 4*pov onward, in the same order as the "-", "+"
    // names in ExportChannels.
    this->SetHalfAxes(this->GetDeviceId(), 2 * this->numAxes + 4 * pov, parts, 4);
}

void xJoystickDevice::EndFrame()
{
    // Joysticks send data only on change; repeating the newest sample lets
    // a stick held still keep its slider and lets the average settle.
    int n = this->numAxes < NumFilters ? this->numAxes : NumFilters;
    // Axes past NumFilters are not repeated here, so they change only when the device reports
    // them.
    for (int i = 0; i < n; i++) {
        this->filters[i].Push(this->filters[i].GetNewest());
        this->SetAxisValue(i, this->filters[i].GetAverage());
    }
}
