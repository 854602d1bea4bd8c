//------------------------------------------------------------------------------
//  xInputDevice: the base behaviours shared by every input device.
//------------------------------------------------------------------------------
#include "input/xinputdevice.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include <cstdio>

// axisMin and axisMax start at 0 and 10. The axis, button and numPovs counts must not be negative.
xInputDevice::xInputDevice(xKernelServer* ks, xInputServer* is, int number, int numAxes, int numButtons, int numPovs)
    : node(this), kernelServer(ks), inputServer(is), number(number), axisMin(0), axisMax(10), numAxes(numAxes),
      numButtons(numButtons), numPovs(numPovs), numValues(0), valueStore(nullptr), deviceRecord(nullptr)
{
    x_assert(this->kernelServer);
    x_assert(this->inputServer);
    x_assert((numAxes >= 0) && (numButtons >= 0) && (numPovs >= 0));
}

// The node is unlinked only if it is still in a list, so a device that was never added can be
// deleted too.
xInputDevice::~xInputDevice()
{
    if (this->node.IsLinked()) this->node.Remove();
    delete[] this->valueStore;
}

// Each of these hooks does nothing here; device classes override the ones they need.
void xInputDevice::Export(xRoot*) {}
void xInputDevice::BeginFrame() {}
void xInputDevice::OnAxis(int, int) {}
void xInputDevice::OnButton(int, bool) {}
void xInputDevice::OnPov(int, int) {}
void xInputDevice::EndFrame() {}

// May be called only once per device, with a positive size. The values start at 0, so the first
// sample of each half axis is compared against 0.
void xInputDevice::AllocValueStore(int s)
{
    x_assert(s > 0);
    x_assert(0 == this->valueStore);
    this->valueStore = new float[s]();
    this->numValues = s;
}

void xInputDevice::SetValue(int index, float v)
{
    x_assert((index >= 0) && (index < this->numValues));
    this->valueStore[index] = v;
}

float xInputDevice::GetValue(int index) const
{
    x_assert((index >= 0) && (index < this->numValues));
    return this->valueStore[index];
}

// The channel is created in the kernel's current directory, so the caller must push the channels
// directory first, as ExportChannels does.
void xInputDevice::ExportAxis(int devId, const char* chnName, int halfAxis)
{
    x_assert(chnName);
    char value[64];
    snprintf(value, sizeof(value), "devid=%d type=%d axis=%d", devId, (int)xInputEvent::AxisMove, halfAxis);
    xEnv* env = static_cast<xEnv*>(this->kernelServer->NewTyped("xenv", chnName));
    x_assert(env);
    env->SetS(value);
}

void xInputDevice::ExportButton(int devId, const char* chnName, int button)
{
    x_assert(chnName);
    char value[64];
    snprintf(value, sizeof(value), "devid=%d type=%d btn=%d", devId, (int)xInputEvent::ButtonDown, button);
    xEnv* env = static_cast<xEnv*>(this->kernelServer->NewTyped("xenv", chnName));
    x_assert(env);
    env->SetS(value);
}

// Each Put method fills a fresh event from the server and links it into the server's event list.
void xInputDevice::PutAxisEvent(int devId, int halfAxis, float value)
{
    xInputEvent* e = this->inputServer->NewEvent();
    e->type = xInputEvent::AxisMove;
    e->deviceId = devId;
    e->code = halfAxis;
    e->axisValue = value;
    this->inputServer->LinkEvent(e);
}

void xInputDevice::PutButtonDownEvent(int devId, int button)
{
    xInputEvent* e = this->inputServer->NewEvent();
    e->type = xInputEvent::ButtonDown;
    e->deviceId = devId;
    e->code = button;
    this->inputServer->LinkEvent(e);
}

void xInputDevice::PutButtonUpEvent(int devId, int button)
{
    xInputEvent* e = this->inputServer->NewEvent();
    e->type = xInputEvent::ButtonUp;
    e->deviceId = devId;
    e->code = button;
    this->inputServer->LinkEvent(e);
}

// A button goes down only when the value leaves exactly 0, and up when a positive value drops to 0
// or below. So 0 to 0.2 sends down, 0.2 to 0.5 sends nothing, and 0.5 to 0 sends up.
void xInputDevice::PutVirtualButtonEvent(int devId, int button, float oldValue, float newValue)
{
    if ((newValue > 0.0f) && (oldValue == 0.0f)) this->PutButtonDownEvent(devId, button);
    else if ((newValue <= 0.0f) && (oldValue > 0.0f)) this->PutButtonUpEvent(devId, button);
}

// Virtual buttons are numbered after the real ones: with 8 buttons, half axis 3 drives button 11.
void xInputDevice::SetHalfAxes(int devId, int first, const float* values, int n)
{
    for (int i = 0; i < n; i++) x_assert(first + i < this->numValues);
    for (int i = 0; i < n; i++) this->PutAxisEvent(devId, first + i, values[i]);
    for (int i = 0; i < n; i++) {
        // Compares against the stored values before the loop below overwrites them; storing first
        // would make old and new equal, and no button event would be sent.
        this->PutVirtualButtonEvent(devId, this->numButtons + first + i, this->GetValue(first + i), values[i]);
    }
    for (int i = 0; i < n; i++) this->SetValue(first + i, values[i]);
}

// Builds <dir>/<prefix><number>/channels and names channels so their indices match those
// SetHalfAxes uses. Only the first 9 axes and the first 3 entries of numPovs get names. The
// numPovs half axes still start after all 2*numAxes axis half axes.
void xInputDevice::ExportChannels(xRoot* dir, const char* prefix, int devId, bool withPovs)
{
    static const char* const axisNames[] = {"x", "y", "z", "r", "s", "t", "u", "v", "w"};
    static const char* const povNames[][2] = {{"a", "b"}, {"c", "d"}, {"e", "f"}};
    x_assert(dir);
    xKernelServer* ks = this->kernelServer;
    char name[32];
    ks->PushCwd(dir);
    snprintf(name, sizeof(name), "%s%d", prefix, this->number);
    xRoot* dev = ks->NewTyped("xroot", name);
    x_assert(dev);
    ks->PushCwd(dev);
    xRoot* devChannels = ks->NewTyped("xroot", "channels");
    x_assert(devChannels);
    ks->PushCwd(devChannels);
    // Axis i owns half axes 2i (the "-" side) and 2i+1 (the "+" side), and the virtual buttons at
    // numButtons plus those indices.
    for (int i = 0; i < this->numAxes && i < 9; i++) {
        snprintf(name, sizeof(name), "-%s", axisNames[i]);
        this->ExportAxis(devId, name, 2 * i);
        snprintf(name, sizeof(name), "+%s", axisNames[i]);
        this->ExportAxis(devId, name, 2 * i + 1);
        snprintf(name, sizeof(name), "-%sbtn", axisNames[i]);
        this->ExportButton(devId, name, this->numButtons + 2 * i);
        snprintf(name, sizeof(name), "+%sbtn", axisNames[i]);
        this->ExportButton(devId, name, this->numButtons + 2 * i + 1);
    }
    for (int j = 0; j < this->numButtons; j++) {
        snprintf(name, sizeof(name), "btn%d", j);
        this->ExportButton(devId, name, j);
    }
    if (withPovs) {
        for (int j = 0; j < this->numPovs && j < 3; j++) {
            // Each povNames entry takes four half axes from b. With 2 axes, entry 0 gives "-a" 4,
            // "+a" 5, "-b" 6 and "+b" 7.
            int b = 2 * this->numAxes + 4 * j;
            for (int d = 0; d < 2; d++) {
                const char* n = povNames[j][d];
                snprintf(name, sizeof(name), "-%s", n);
                this->ExportAxis(devId, name, b + 2 * d);
                snprintf(name, sizeof(name), "+%s", n);
                this->ExportAxis(devId, name, b + 2 * d + 1);
            }
            for (int d = 0; d < 2; d++) {
                const char* n = povNames[j][d];
                snprintf(name, sizeof(name), "-%sbtn", n);
                this->ExportButton(devId, name, this->numButtons + b + 2 * d);
                snprintf(name, sizeof(name), "+%sbtn", n);
                this->ExportButton(devId, name, this->numButtons + b + 2 * d + 1);
            }
        }
    }
    // One pop for each push above, so the caller's directory is restored.
    ks->PopCwd();
    ks->PopCwd();
    ks->PopCwd();
}
