//------------------------------------------------------------------------------
//  Joysticks on SDL2.
//------------------------------------------------------------------------------
#include "platform/input/xosjoystick.h"
#include "base/xtypes.h"
#include <SDL2/SDL.h>
#include <cstdio>
#include <vector>

// Every joystick that xOsOpenJoysticks keeps stays open here until xOsCloseJoysticks closes them
// all and empties the list.
static std::vector<SDL_Joystick*> opened;
// Records that xOsOpenJoysticks started the joystick system, so that xOsCloseJoysticks quits it
// exactly once however often joysticks were opened.
static bool started = false;

// The window system withholds joystick events from a program without the
// keyboard focus, and a window of the offscreen driver never has it. The
// input back end applies its own focus rule (from the window's focus
// events), so the system's is switched off.
static int StartJoystickSystem()
{
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

int xOsOpenJoysticks(xOsJoystickInfo* infos, int max)
{
    if (!started) {
        if (0 != StartJoystickSystem()) {
            x_printf("xOsOpenJoysticks: the joystick system did not start (%s); keyboard and mouse only\n",
                     SDL_GetError());
            // The caller still runs on 0 joysticks, so a failed start is only logged.
            return 0;
        }
        started = true;
    }
    int n = 0;
    const int count = SDL_NumJoysticks();
    // Devices past max are never opened, so infos needs room for max entries.
    for (int i = 0; i < count && n < max; i++) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (!j) {
            x_printf("xOsOpenJoysticks: joystick %d could not be opened (%s), left out\n", i, SDL_GetError());
            continue;
        }
        const int axes = SDL_JoystickNumAxes(j);
        const int buttons = SDL_JoystickNumButtons(j);
        const int hats = SDL_JoystickNumHats(j);
        // SDL reports a failed count as a negative number; such a device is closed again so it
        // does not stay open outside the list.
        if (axes < 0 || buttons < 0 || hats < 0) {
            x_printf("xOsOpenJoysticks: joystick %d reports no counts (%s), left out\n", i, SDL_GetError());
            SDL_JoystickClose(j);
            continue;
        }
        opened.push_back(j);
        xOsJoystickInfo& info = infos[n++];
        const char* name = SDL_JoystickName(j);
        snprintf(info.name, sizeof(info.name), "%s", name ? name : "Joystick");
        info.numAxes = axes;
        info.numButtons = buttons;
        info.numHats = hats;
        info.instanceId = (int)SDL_JoystickInstanceID(j);
    }
    return n;
}

void xOsCloseJoysticks()
{
    for (SDL_Joystick* j : opened) SDL_JoystickClose(j);
    opened.clear();
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        started = false;
    }
}

// Example: raw 800 lies inside the dead zone (819.2) and gives 0; raw 1000 gives (1000 - 819.2) /
// (32763.7 - 819.2) * 32767 = 185.48, rounded to 185; raw -32768 is past saturation and gives
// -32768.
int xOsShapeJoystickAxis(int raw)
{
    // The centre of the range lies between 0 and -1; both halves are
    // measured from 0, the negative one a step longer.
    const bool neg = raw < 0;
    const double half = neg ? 32768.0 : 32767.0;
    const double mag = neg ? -(double)raw : (double)raw;
    const double dead = half * 0.025;
    const double sat = half * 0.9999;
    double out;
    if (mag <= dead) out = 0.0;
    else if (mag >= sat) out = half;
    else out = (mag - dead) / (sat - dead) * half;
    int v = (int)(out + 0.5);
    if (v > (int)half) v = (int)half;
    return neg ? -v : v;
}

int xOsAttachVirtualJoystick(int numAxes, int numButtons, int numHats)
{
    if (0 != StartJoystickSystem()) {
        x_printf("xOsAttachVirtualJoystick: %s\n", SDL_GetError());
        return -1;
    }
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, numAxes, numButtons, numHats);
    if (index < 0) x_printf("xOsAttachVirtualJoystick: %s\n", SDL_GetError());
    // The attach holds its own start of the system; the device lives on
    // until it is detached.
    return index;
}

void xOsDetachVirtualJoystick(int deviceIndex)
{
    if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
    // This quit pairs with the start made in xOsAttachVirtualJoystick, so it runs even when no
    // device index is given.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Returns null when no open joystick has this instance id, and every inject call then fails.
static SDL_Joystick* Opened(int instanceId)
{
    return SDL_JoystickFromInstanceID((SDL_JoystickID)instanceId);
}

bool xOsInjectJoystickAxis(int instanceId, int axis, int value)
{
    SDL_Joystick* j = Opened(instanceId);
    // The clamp keeps the Sint16 cast from wrapping: 40000 is sent as 32767.
    if (value < -32768) value = -32768;
    if (value > 32767) value = 32767;
    return j && 0 == SDL_JoystickSetVirtualAxis(j, axis, (Sint16)value);
}

bool xOsInjectJoystickButton(int instanceId, int button, bool down)
{
    SDL_Joystick* j = Opened(instanceId);
    return j && 0 == SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED);
}

bool xOsInjectJoystickHat(int instanceId, int hat, int value)
{
    // The directions run clockwise from up in 4500 steps, so value / 4500 is the index.
    static const Uint8 dirs[8] = {SDL_HAT_UP,   SDL_HAT_RIGHTUP,  SDL_HAT_RIGHT, SDL_HAT_RIGHTDOWN,
                                  SDL_HAT_DOWN, SDL_HAT_LEFTDOWN, SDL_HAT_LEFT,  SDL_HAT_LEFTUP};
    SDL_Joystick* j = Opened(instanceId);
    if (!j) return false;
    Uint8 v = SDL_HAT_CENTERED;
    // A negative value centres the hat. 13500 gives index 3, RIGHTDOWN; 1000 is not a multiple of
    // 4500 and is refused.
    if (value >= 0) {
        if (value % 4500 != 0 || value >= 36000) return false;
        v = dirs[value / 4500];
    }
    return 0 == SDL_JoystickSetVirtualHat(j, hat, v);
}
