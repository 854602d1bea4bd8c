//------------------------------------------------------------------------------
//  xRelMouseDevice
//------------------------------------------------------------------------------
#include "input/xrelmousedevice.h"
#include "input/xinputserver.h"

xRelMouseDevice::xRelMouseDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons,
                                 int numPovs)
    : xInputDevice(ks, is, number, numAxes, numButtons, numPovs), movedX(false), movedY(false),
      filterX(5, 0.2f), filterY(5, 0.2f)
{
    // Each axis splits into a negative and a positive half-axis, so three axes take six value
    // slots.
    if (this->numAxes > 0) this->AllocValueStore(2 * this->numAxes);
}

int xRelMouseDevice::GetDeviceId() const
{
    // Offsets the device number by the relative-mouse base, so each mouse instance gets its own
    // id.
    return this->number + xInputEvent::RelMouse;
}

void xRelMouseDevice::Export(xRoot* dir)
{
    this->ExportChannels(dir, "relmouse", this->GetDeviceId(), false);
}

void xRelMouseDevice::BeginFrame()
{
    // Frame order is BeginFrame, then any OnAxis calls, then EndFrame. EndFrame reads these flags
    // to find the axes that got no data this frame.
    this->movedX = false;
    this->movedY = false;
}

void xRelMouseDevice::OnAxis(int axis, int raw)
{
    // Out-of-range axes are dropped silently, before any flag or filter changes.
    if ((axis < 0) || (axis >= this->numAxes)) return;
    int devId = this->GetDeviceId();
    if (0 == axis) this->movedX = true;
    else if (1 == axis) this->movedY = true;
    // Raw counts are scaled down first, so raw 7 becomes 0.7 before it is averaged with the
    // filter's recent values.
    float value = (float)raw * 0.1f;
    if (0 == axis) {
        this->filterX.Push(value);
        value = this->filterX.GetAverage();
    } else if (1 == axis) {
        this->filterY.Push(value);
        value = this->filterY.GetAverage();
    } else if (2 == axis) {
        // The wheel has no position worth a slider: each notch is a click
        // of the half-axis' virtual button.
        int halfAxis = (raw > 0) ? 5 : 4;
        this->PutButtonDownEvent(devId, this->numButtons + halfAxis);
        this->PutButtonUpEvent(devId, this->numButtons + halfAxis);
        return;
    }
    // Only the vertical axis is inverted; the wheel has already returned above.
    if (this->inputServer->GetMouseInvert() && (1 == axis)) value = -value;
    float factor = this->inputServer->GetMouseFactor();
    // The magnitude goes to the negative half first and the positive half second. With factor 2,
    // value -0.7 gives {1.4, 0}.
    float parts[2] = {factor * (value < 0.0f ? -value : 0.0f), factor * (value > 0.0f ? value : 0.0f)};
    // Writes half-axes 2*axis and 2*axis+1, the same pair that ResetAxis zeroes.
    this->SetHalfAxes(devId, 2 * axis, parts, 2);
}

void xRelMouseDevice::OnButton(int button, bool pressed)
{
    // Only real buttons are accepted here; the wheel's virtual buttons come from OnAxis.
    if ((button < 0) || (button >= this->numButtons)) return;
    if (pressed) this->PutButtonDownEvent(this->GetDeviceId(), button);
    else this->PutButtonUpEvent(this->GetDeviceId(), button);
}

void xRelMouseDevice::ResetAxis(int axis)
{
    static const float zeros[2] = {0.0f, 0.0f};
    this->SetHalfAxes(this->GetDeviceId(), 2 * axis, zeros, 2);
}

void xRelMouseDevice::EndFrame()
{
    // A mouse at rest sends no data at all; without this reset its last
    // motion would stay on the sliders.
    if ((this->numAxes >= 1) && !this->movedX) {
        // The zero also goes into the filter, so the next motion is averaged together with the
        // rest frames.
        this->filterX.Push(0.0f);
        this->ResetAxis(0);
    }
    if ((this->numAxes >= 2) && !this->movedY) {
        this->filterY.Push(0.0f);
        this->ResetAxis(1);
    }
}
