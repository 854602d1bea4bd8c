#ifndef XOS_JOYSTICK_H
#define XOS_JOYSTICK_H
//------------------------------------------------------------------------------
//  The joysticks of the machine. Opening starts the joystick system and
//  opens every joystick attached at that moment; their axis, button and hat
//  events then come through the window's event queue (xOsWindowEvent).
//  Failures are logged with the system's reason and cost only the
//  joysticks: a machine without any still has keyboard and mouse.
//------------------------------------------------------------------------------

struct xOsJoystickInfo {
    char name[64];
    int numAxes;
    int numButtons;
    int numHats;
    // The id the window events name the joystick by.
    int instanceId;
};

// Every axis of an opened joystick reports in this range.
enum { xOsJoystickAxisMin = -32768, xOsJoystickAxisMax = 32767 };

// Starts the joystick system, opens the attached joysticks and fills up to
// `max` infos; returns how many were opened (0 when the system does not
// start).
int xOsOpenJoysticks(xOsJoystickInfo* infos, int max);
// Closes what xOsOpenJoysticks opened and stops the joystick system.
void xOsCloseJoysticks();

// The dead zone and saturation of a raw axis value (within 2.5 % of the
// centre: the centre; beyond 99.99 % of a half-range: its end; linear in
// between).
int xOsShapeJoystickAxis(int raw);

// Test input: a virtual joystick the system treats as attached; returns
// its device index or -1 (with a logged reason). Its state is set through
// the instance id of the opened joystick.
int xOsAttachVirtualJoystick(int numAxes, int numButtons, int numHats);
void xOsDetachVirtualJoystick(int deviceIndex);
bool xOsInjectJoystickAxis(int instanceId, int axis, int value);
bool xOsInjectJoystickButton(int instanceId, int button, bool down);
// value: hundredths of degrees clockwise from north, or -1 for centred;
// only the eight directions of a hat exist.
bool xOsInjectJoystickHat(int instanceId, int hat, int value);

#endif
