//------------------------------------------------------------------------------
//  xDI8Server: the device records, the per-frame decode and the focus rule.
//------------------------------------------------------------------------------
#include "input/xdi8server.h"
#include "input/xjoystickdevice.h"
#include "input/xkeyboarddevice.h"
#include "input/xrelmousedevice.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"

// The class is registered with no script commands of its own.
X_IMPLEMENT_CLASS_NOCMDS(xDI8Server, "xinputserver");

// Without a platform enumeration there is a keyboard and a mouse, the
// devices every window delivers.
static int DefaultEnum(xDI8DeviceInfo* infos, int max)
{
    // Fields run kind, instance name, product name, axes, buttons, POVs, axis min, axis max and
    // handle; the handle of -1 is what the raw mouse items carry, and PutItem compares handles
    // only for joysticks.
    static const xDI8DeviceInfo fixed[] = {
        {xDI8Device::Keyboard, "Keyboard", "Keyboard", 0, 256, 0, 0, 0, -1},
        {xDI8Device::Mouse, "Mouse", "Mouse", 3, 8, 0, 0, 0, -1},
    };
    int n = 0;
    for (const xDI8DeviceInfo& i : fixed) {
        // Entries beyond max are skipped rather than written, so the result is the smaller of 2
        // and max, and 0 when max is 0 or less.
        if (n < max) infos[n++] = i;
    }
    return n;
}

static xDI8Server::EnumFunc enumFunc = DefaultEnum;
static xDI8Server::ReleaseFunc releaseFunc = nullptr;

void xDI8Server::SetEnumFunc(EnumFunc f, ReleaseFunc r)
{
    // A null enumerator restores the default and drops the release function with it, so a release
    // never runs without the enumerator it belongs to.
    enumFunc = f ? f : DefaultEnum;
    releaseFunc = f ? r : nullptr;
}

// The release function is copied when the server is built, so a later SetEnumFunc does not change
// what this destructor calls; the server starts focused.
xDI8Server::xDI8Server()
    : refDevs("/sys/share/input/devs"), refHwnd("/sys/env/hwnd"), release(releaseFunc), curWindow(0), windowChanges(0), numKeyboards(0),
      numMice(0), numJoysticks(0), focused(true)
{
    enum { MaxDevices = 64 };
    xDI8DeviceInfo infos[MaxDevices];
    // The loop also bounds a count larger than MaxDevices; a count of 0 or less makes no records.
    int n = enumFunc(infos, MaxDevices);
    for (int i = 0; i < n && i < MaxDevices; i++) {
        const xDI8DeviceInfo& info = infos[i];
        // Kinds outside the range from Keyboard to Joystick are left out without a message.
        if (info.kind < xDI8Device::Keyboard || info.kind > xDI8Device::Joystick) continue;
        if (info.numAxes < 0 || info.numButtons < 0 || info.numPovs < 0) {
            x_printf("xDI8Server: '%s' reports negative counts, left out\n", info.instName ? info.instName : "");
            continue;
        }
        xDI8Device* rec = new xDI8Device;
        rec->instName = info.instName ? info.instName : "";
        rec->prodName = info.prodName ? info.prodName : "";
        rec->kind = info.kind;
        rec->numAxes = info.numAxes;
        rec->numButtons = info.numButtons;
        rec->numPovs = info.numPovs;
        rec->handle = info.handle;
        // Only joysticks take the enumerator's axis range; other kinds keep the record's own
        // values.
        if (xDI8Device::Joystick == info.kind) {
            rec->axisMin = info.axisMin;
            rec->axisMax = info.axisMax;
        }
        this->records.AddTail(&rec->node);
    }

    xKernelServer* ks = xKernelServer::Instance();
    xRoot* devs = this->refDevs.Get();
    // Each record gets one device, numbered from 0 within its kind: two joysticks become joystick
    // 0 and joystick 1.
    for (xDI8Device* rec = this->FirstRecord(); rec; rec = this->NextRecord(rec)) {
        xInputDevice* dev = nullptr;
        switch (rec->kind) {
        case xDI8Device::Keyboard:
            dev = new xKeyboardDevice(ks, this, this->numKeyboards++, 0, rec->numButtons, 0);
            break;
        case xDI8Device::Mouse:
            dev = new xRelMouseDevice(ks, this, this->numMice++, rec->numAxes, rec->numButtons, 0);
            break;
        case xDI8Device::Joystick:
            dev = new xJoystickDevice(ks, this, this->numJoysticks++, rec->numAxes, rec->numButtons, rec->numPovs);
            dev->SetAxisRange(rec->axisMin, rec->axisMax);
            break;
        default: break;
        }
        if (!dev) continue;
        // The device keeps its record, so that DecodeItems can find the items buffered for it.
        dev->SetDeviceRecord(rec);
        dev->Export(devs);
        this->devices.AddTail(dev->GetNode());
    }
}

xDI8Server::~xDI8Server()
{
    // Devices go first because they point at records; the release function runs last, after every
    // device and record is gone.
    xNode* n;
    while ((n = this->devices.RemHead())) delete xInputDevice::FromNode(n);
    while ((n = this->records.RemHead())) delete xDI8Device::FromNode(n);
    x_assert(this->devices.IsEmpty() && this->records.IsEmpty());
    if (this->release) this->release();
}

void xDI8Server::SetFocus(bool f)
{
    this->focused = f;
    // The dropped-item count is kept; only the buffered items are cleared.
    if (!f) {
        // What arrived before the focus went belongs to no one now.
        for (xDI8Device* rec = this->FirstRecord(); rec; rec = this->NextRecord(rec)) rec->numItems = 0;
    }
}

void xDI8Server::PutItem(int kind, int handle, int offset, int data)
{
    // Items that arrive without the focus are not counted as dropped.
    if (!this->focused) return;
    for (xDI8Device* rec = this->FirstRecord(); rec; rec = this->NextRecord(rec)) {
        if (rec->kind != kind) continue;
        // Keyboard and mouse items go to the first record of their kind; a joystick item whose
        // handle matches no record is lost without a count.
        if (xDI8Device::Joystick == kind && rec->handle != handle) continue;
        // A full buffer loses the newest items, as the hardware's would.
        if (rec->numItems < xDI8Device::MaxItems) rec->items[rec->numItems++] = {offset, data};
        else rec->numDropped++;
        return;
    }
}

void xDI8Server::Decode(xInputDevice* dev, int kind, int offset, int data)
{
    x_assert(dev);
    // Bit 0x80 of the data marks a press for every kind.
    bool pressed = 0 != (data & 0x80);
    switch (kind) {
    // Keyboard offsets start at 1: offset 30 is button 29.
    case xDI8Device::Keyboard: dev->OnButton(offset - 1, pressed); break;
    case xDI8Device::Mouse:
        // Offsets 0, 4 and 8 are axes 0, 1 and 2 (offset / 4); offsets 12 to 19 are buttons 0 to
        // 7, so offset 13 is button 1; other offsets are ignored.
        if (0 == offset || 4 == offset || 8 == offset) dev->OnAxis(offset / 4, data);
        else if (offset >= 12 && offset <= 19) dev->OnButton(offset - 12, pressed);
        break;
    case xDI8Device::Joystick:
        // Offset 20 is axis 3, offsets 32 to 44 in steps of 4 are POVs 0 to 3, and 48 to 63 are
        // buttons 0 to 15: offset 50 is button 2.
        if (0 == offset || 4 == offset || 8 == offset) dev->OnAxis(offset / 4, data);
        else if (20 == offset) dev->OnAxis(3, data);
        else if (32 == offset || 36 == offset || 40 == offset || 44 == offset) dev->OnPov((offset - 32) / 4, data);
        else if (offset >= 48 && offset <= 63) dev->OnButton(offset - 48, pressed);
        break;
    default: break;
    }
}

void xDI8Server::Trigger(double time)
{
    // A missing variable, one that is not an xenv, or one that does not hold an integer all count
    // as window 0.
    xRoot* hwnd = this->refHwnd.TryResolve();
    int window = 0;
    if (hwnd && hwnd->IsA("xenv") && xArg::Int == static_cast<xEnv*>(hwnd)->GetType()) {
        window = static_cast<xEnv*>(hwnd)->GetI();
    }
    // Every record is stamped with the new window, and windowChanges counts each change.
    if (window != this->curWindow) {
        this->curWindow = window;
        this->windowChanges++;
        for (xDI8Device* rec = this->FirstRecord(); rec; rec = this->NextRecord(rec)) rec->window = window;
    }
    // The items are decoded before the base class's Trigger runs.
    this->DecodeItems();
    xInputServer::Trigger(time);
}

void xDI8Server::DecodeItems()
{
    // Without the focus the devices are silent: a joystick held still
    // would otherwise keep repeating its position into a window in the
    // background.
    if (this->focused) {
        // Three passes: every device begins its frame, then gets its items, then ends its frame,
        // so a device with no items still has a frame.
        for (xInputDevice* d = this->FirstDevice(); d; d = this->NextDevice(d)) d->BeginFrame();
        for (xInputDevice* d = this->FirstDevice(); d; d = this->NextDevice(d)) {
            xDI8Device* rec = static_cast<xDI8Device*>(d->GetDeviceRecord());
            if (!rec) continue;
            for (int i = 0; i < rec->numItems; i++) Decode(d, rec->kind, rec->items[i].offset, rec->items[i].data);
        }
        for (xInputDevice* d = this->FirstDevice(); d; d = this->NextDevice(d)) d->EndFrame();
    }
    // The items are cleared with or without the focus, so nothing carries into the next frame.
    for (xDI8Device* rec = this->FirstRecord(); rec; rec = this->NextRecord(rec)) rec->numItems = 0;
}

void xDI8Server::EndDiscard()
{
    // The devices' items of the time are events like the window's: a
    // wheel turned or a joystick button pressed meanwhile goes with them.
    if (this->IsDiscarding()) this->DecodeItems();
    xInputServer::EndDiscard();
}
