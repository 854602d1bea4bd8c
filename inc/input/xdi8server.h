#ifndef X_DI8SERVER_H
#define X_DI8SERVER_H
//------------------------------------------------------------------------------
//  xDI8Server ("xdi8server" at "/sys/servers/input"): the input server with
//  the physical devices. At construction it takes the attached devices
//  (one keyboard, one mouse, the joysticks present then) as records and
//  makes an input device for each; the platform hands it raw items
//  (offset, data) during the frame, and every Trigger feeds each record's
//  items to its device before the input server's own step.
//
//  Item offsets, by kind: mouse x, y, wheel at 0, 4, 8 and buttons at 12
//  to 19; joystick axes 0-2 at 0, 4, 8, axis 3 at 20, hats 0-3 at 32 to
//  44 (hundredths of degrees clockwise from north, all ones when
//  centred) and buttons 0-15 at 48 to 63. "Pressed" is bit 7 of a button
//  item's data.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include "input/xinputdevice.h"
#include "input/xrawinputsink.h"

class xDI8Device {
public:
    enum Kind { Keyboard = 1, Mouse = 2, Joystick = 3 };
    enum { MaxItems = 128 };
    struct Item {
        int offset;
        int data;
    };
    xDI8Device() : node(this) {}
    ~xDI8Device()
    {
        if (this->node.IsLinked()) this->node.Remove();
    }
    static xDI8Device* FromNode(xNode* n) { return n ? static_cast<xDI8Device*>(n->GetPtr()) : nullptr; }

    xNode node;
    xString instName;
    xString prodName;
    int kind = 0;
    int axisMin = 0;
    int axisMax = 0;
    int numAxes = 0;
    int numButtons = 0;
    int numPovs = 0;
    // The platform's handle for the device (its joystick instance id).
    int handle = -1;
    // The window the device was last attached to.
    int window = 0;
    int numItems = 0;
    int numDropped = 0;
    Item items[MaxItems];
};

// What the platform reports of one attached device.
struct xDI8DeviceInfo {
    int kind;
    const char* instName;
    const char* prodName;
    int numAxes, numButtons, numPovs;
    int axisMin, axisMax;
    int handle;
};

class xDI8Server : public xInputServer, public xRawInputSink {
public:
    // The platform's enumeration: fills up to `max` infos and returns the
    // number of devices. Tests put their own in.
    typedef int (*EnumFunc)(xDI8DeviceInfo* infos, int max);
    // What the server calls when it goes, to let go of what the
    // enumeration opened; null: nothing.
    typedef void (*ReleaseFunc)();
    static void SetEnumFunc(EnumFunc f, ReleaseFunc r = nullptr);
    // The enumeration of the machine: keyboard, mouse and the joysticks
    // the platform opens.
    static void UsePlatformDevices();

    xDI8Server();
    ~xDI8Server() override;
    void Trigger(double time) override;
    // The items that came in while discarding are decoded into events
    // first, and go with the others.
    void EndDiscard() override;

    // A raw item for the first record of the kind with this handle (mice
    // and keyboards: any handle). Dropped while the window lacks the focus
    // and once the record holds MaxItems this frame.
    void PutItem(int kind, int handle, int offset, int data);
    void SetFocus(bool focused);
    bool HasFocus() const { return this->focused; }

    // The window's raw input as items of the table above.
    void OnRawMouseMotion(int dx, int dy) override;
    void OnRawMouseWheel(int notches) override;
    void OnRawMouseButton(int button, bool down) override;
    void OnRawJoyAxis(int joystick, int axis, int value) override;
    void OnRawJoyButton(int joystick, int button, bool down) override;
    void OnRawJoyHat(int joystick, int hat, int value) override;
    void OnRawFocus(bool focused) override { this->SetFocus(focused); }

    // Hands one item to a device by the offset table of its kind.
    static void Decode(xInputDevice* dev, int kind, int offset, int data);

    xDI8Device* FirstRecord() { return xDI8Device::FromNode(this->records.GetHead()); }
    xDI8Device* NextRecord(xDI8Device* r) { return xDI8Device::FromNode(r->node.GetSucc()); }
    xInputDevice* FirstDevice() { return xInputDevice::FromNode(this->devices.GetHead()); }
    xInputDevice* NextDevice(xInputDevice* d) { return xInputDevice::FromNode(d->GetNode()->GetSucc()); }
    int GetWindowChanges() const { return this->windowChanges; }

private:
    // Feeds each record's items of the frame to its device (while the
    // window has the focus) and empties the records.
    void DecodeItems();

    xAutoRef<xRoot> refDevs;
    xAutoRef<xRoot> refHwnd;
    xList records;
    xList devices;
    ReleaseFunc release;
    int curWindow;
    int windowChanges;
    int numKeyboards;
    int numMice;
    int numJoysticks;
    bool focused;
};

#endif
