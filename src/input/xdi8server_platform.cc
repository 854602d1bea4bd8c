//------------------------------------------------------------------------------
//  xDI8Server: the machine's devices and the window's raw input as items.
//------------------------------------------------------------------------------
#include "input/xdi8server.h"
#include "platform/input/xosjoystick.h"

static int PlatformEnum(xDI8DeviceInfo* infos, int max)
{
    // The keyboard delivers nothing of its own (keys come from the window);
    // the mouse has x, y and the wheel and eight buttons.
    static const xDI8DeviceInfo fixed[] = {
        {xDI8Device::Keyboard, "Keyboard", "Keyboard", 0, 256, 0, 0, 0, -1},
        {xDI8Device::Mouse, "Mouse", "Mouse", 3, 8, 0, 0, 0, -1},
    };
    int n = 0;
    for (const xDI8DeviceInfo& i : fixed) {
        if (n < max) infos[n++] = i;
    }
    enum { MaxJoysticks = 16 };
    static xOsJoystickInfo joys[MaxJoysticks];
    int num = xOsOpenJoysticks(joys, MaxJoysticks);
    for (int i = 0; i < num && n < max; i++) {
        infos[n++] = {xDI8Device::Joystick,
                      joys[i].name,
                      joys[i].name,
                      joys[i].numAxes,
                      joys[i].numButtons,
                      joys[i].numHats,
                      xOsJoystickAxisMin,
                      xOsJoystickAxisMax,
                      joys[i].instanceId};
    }
    return n;
}

void xDI8Server::UsePlatformDevices()
{
    SetEnumFunc(PlatformEnum, xOsCloseJoysticks);
}

void xDI8Server::OnRawMouseMotion(int dx, int dy)
{
    if (dx) this->PutItem(xDI8Device::Mouse, -1, 0, dx);
    if (dy) this->PutItem(xDI8Device::Mouse, -1, 4, dy);
}

void xDI8Server::OnRawMouseWheel(int notches)
{
    if (notches) this->PutItem(xDI8Device::Mouse, -1, 8, notches * 120);
}

void xDI8Server::OnRawMouseButton(int button, bool down)
{
    if (button >= 0 && button < 8) this->PutItem(xDI8Device::Mouse, -1, 12 + button, down ? 0x80 : 0);
}

void xDI8Server::OnRawJoyAxis(int joystick, int axis, int value)
{
    // Axes 0-2 and 3 have places in the table; further ones have none.
    static const int offsets[4] = {0, 4, 8, 20};
    if (axis >= 0 && axis < 4) this->PutItem(xDI8Device::Joystick, joystick, offsets[axis], value);
}

void xDI8Server::OnRawJoyButton(int joystick, int button, bool down)
{
    if (button >= 0 && button < 16) this->PutItem(xDI8Device::Joystick, joystick, 48 + button, down ? 0x80 : 0);
}

void xDI8Server::OnRawJoyHat(int joystick, int hat, int value)
{
    // Centred is all ones in the low 16 bits.
    if (hat >= 0 && hat < 4) this->PutItem(xDI8Device::Joystick, joystick, 32 + 4 * hat, value < 0 ? 0xFFFF : value);
}
