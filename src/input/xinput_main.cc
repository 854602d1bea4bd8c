//------------------------------------------------------------------------------
//  xInputServer: the singleton, the device descriptions, the per-frame step
//  and the event log.
//------------------------------------------------------------------------------
#include "input/xinputserver.h"
#include "input/xinputpackage.h"
#include "input/xinputconsumer.h"
#include "input/xdi8server.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xenv.h"
#include <cstdio>

X_IMPLEMENT_SINGLETON_CLASS(xInputServer, "xroot");

xInputServer* xInputServer::Singleton = nullptr;

// The engine's key names in code order, starting at FirstKeyCode. Codes 1
// to 3 stand for the mouse buttons' virtual keys and have no name.
static const char* const KeyNames[xInputServer::NumKeyNames] = {
    "bs", "tab", "return", "shift", "ctrl", "menu", "pause", "capital", "esc", "space", "prior", "next", "end",
    "home", "left", "up", "right", "down", "select", "print", "exec", "snap", "insert", "delete", "help", "1", "2",
    "3", "4", "5", "6", "7", "8", "9", "0", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
    "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "lwin", "rwin", "apps", "num0", "num1", "num2",
    "num3", "num4", "num5", "num6", "num7", "num8", "num9", "mult", "plus", "sep", "minus", "decimal", "divide",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15", "f16", "f17",
    "f18", "f19", "f20", "f21", "f22", "f23", "f24", "numlock", "scroll"};

// The code is turned into a table offset from FirstKeyCode: FirstKeyCode gives "bs" and
// FirstKeyCode + 1 gives "tab". Any code outside the table, including codes below FirstKeyCode,
// gives null.
const char* xInputServer::GetKeyName(int code)
{
    int i = code - FirstKeyCode;
    return (i >= 0 && i < NumKeyNames) ? KeyNames[i] : nullptr;
}

// Only one server may exist. The constructor registers itself as Singleton and builds the input
// tree under /sys/share/input. It then describes a default keyboard with one channel for each
// entry of KeyNames and a default mouse with the channels btn0 to btn2.
xInputServer::xInputServer()
    : curTime(0.0), refScript("/sys/servers/script"), refConsole("/sys/servers/console"), logging(false),
      in_begin_map(false), mappingList(16), stateList(16), act_script(0), longPressedTime(1.0),
      doubleClickTime(0.5), mouseFactor(1.0f), mouseInvert(false), mousePos(0.0f, 0.0f)
{
    x_assert(0 == Singleton);
    Singleton = this;

    xKernelServer* ks = xKernelServer::Instance();
    this->refStates = ks->New("xroot", "/sys/share/input/states");
    this->refInput = ks->Lookup("/sys/share/input");
    ks->New("xroot", "/sys/share/input/devs");

    char value[64];
    // AddDevice must run before the Lookup, since it creates the device node and the channels
    // directory that AddChannel writes into.
    this->AddDevice("keyb0", "Keyboard 0", "Default Keyboard");
    xRoot* keyb = ks->Lookup("/sys/share/input/devs/keyb0");
    for (int i = 0; i < NumKeyNames; i++) {
        // Each key channel records the keyboard device class and its key code, so the channel "bs"
        // carries key=FirstKeyCode.
        snprintf(value, sizeof(value), "devid=%d type=%d key=%d", (int)xInputEvent::Keyboard, 1, i + FirstKeyCode);
        this->AddChannel(keyb, KeyNames[i], value);
    }
    this->AddDevice("mouse0", "Mouse 0", "Default Mouse");
    xRoot* mouse = ks->Lookup("/sys/share/input/devs/mouse0");
    for (int b = 0; b < 3; b++) {
        char name[16];
        snprintf(name, sizeof(name), "btn%d", b);
        snprintf(value, sizeof(value), "devid=%d type=%d btn=%d", (int)xInputEvent::Mouse, 6, b);
        this->AddChannel(mouse, name, value);
    }
}

xInputServer::~xInputServer()
{
    // No script commands may still be waiting; AccumulateStates queues them and RunScriptCommands
    // empties the queue within the same Trigger.
    x_assert(this->act_script == 0);
    this->FlushEvents();
    this->refStates.Invalidate();
    this->refInput.Invalidate();
    // Mappings are deleted before states. Each mapping's destructor releases its state through
    // ReleaseState, which would touch freed states if the states were deleted first.
    xNode* n;
    while ((n = this->mappingList.RemTail())) delete static_cast<xInputMapping*>(n);
    while ((n = this->stateList.RemTail())) delete static_cast<xInputState*>(n);
    x_assert(Singleton);
    Singleton = nullptr;
    x_assert(this->mappingList.IsEmpty() && this->stateList.IsEmpty());
}

// This only asserts and never creates, so Instance is usable only between the constructor and the
// destructor.
xInputServer* xInputServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Builds /sys/share/input/devs/<name> with the text entries inst_name and prod_name and an empty
// channels directory. The working directory is pushed and popped, so the caller's directory stays
// unchanged.
void xInputServer::AddDevice(const char* name, const char* instName, const char* prodName)
{
    xKernelServer* ks = xKernelServer::Instance();
    xString path("/sys/share/input/devs/");
    path += name;
    xRoot* dev = ks->New("xroot", path.Get());
    ks->PushCwd(dev);
    static_cast<xEnv*>(ks->New("xenv", "inst_name"))->SetS(instName);
    static_cast<xEnv*>(ks->New("xenv", "prod_name"))->SetS(prodName);
    ks->New("xroot", "channels");
    ks->PopCwd();
}

// dev must come from AddDevice, because the channel is created inside its channels child.
void xInputServer::AddChannel(xRoot* dev, const char* name, const char* value)
{
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(dev->Find("channels"));
    static_cast<xEnv*>(ks->New("xenv", name))->SetS(value);
    ks->PopCwd();
}

// Each frame runs in a fixed order. UpdateMappings sets every mapping's state_valid, which
// AccumulateStates asserts. AccumulateStates then fills the script queue, which RunScriptCommands
// empties. TakeEvents skips events flagged Consumed, so anything that flags events has to see them
// before UpdateMappings.
void xInputServer::Trigger(double time)
{
    this->curTime = time;
    // Nothing that came in during a discard reaches the mappings, the
    // console or the frame's other consumers.
    if (this->discarding) this->TakeDiscarded();
    this->FilterEvents();
    if (this->logging) {
        // Logging prints every event left after filtering, one line each in the FormatEvent
        // layout.
        for (xInputEvent* e = this->FirstEvent(); e; e = this->NextEvent(e)) x_printf("%s", FormatEvent(e).Get());
    }
    // Keys typed into the open console must not also drive the game. A
    // game without a console (or with something else at its place) skips
    // this quietly.
    if (auto* console = dynamic_cast<xInputConsumer*>(this->refConsole.TryResolve())) {
        console->HandleInput();
    }
    this->UpdateMappings();
    this->AccumulateStates();
    this->RunScriptCommands();
    // The last window mouse move of the frame wins; without one the
    // position stays.
    for (xInputEvent* e = this->FirstEvent(); e; e = this->NextEvent(e)) {
        if (xInputEvent::Mouse == e->deviceId && xInputEvent::MouseMove == e->type) this->mousePos.Set(e->relX, e->relY);
    }
}

// A second start only prints a note; logging stays on.
void xInputServer::StartLogging()
{
    if (this->logging) x_printf("already logging\n");
    this->logging = true;
}

void xInputServer::StopLogging()
{
    if (!this->logging) x_printf("not logging!\n");
    this->logging = false;
}

// Builds one text line per event. The device number is the low 16 bits of deviceId, and the type
// name comes from typeNames[type - 1]: type 4 prints "mouse_move", while any type outside 1 to 7
// prints "unknown".
xString xInputServer::FormatEvent(const xInputEvent* e)
{
    static const char* const typeNames[] = {"key_down", "key_up", "char", "mouse_move",
                                            "axis_move", "button_down", "button_up"};
    const char* dev = "unknown";
    // The first class bit names the device; the relative mouse has no name
    // of its own.
    if (e->deviceId & xInputEvent::Keyboard) dev = "keyb";
    else if (e->deviceId & xInputEvent::Mouse) dev = "mouse";
    else if (e->deviceId & xInputEvent::Joystick) dev = "joy";
    else if (e->deviceId & xInputEvent::JoyMouse) dev = "joymouse";
    else if (e->deviceId & xInputEvent::PadMouse) dev = "padmouse";
    int num = e->deviceId & 0xffff;
    const char* type = (e->type >= 1 && e->type <= 7) ? typeNames[e->type - 1] : "unknown";
    xString s;
    switch (e->type) {
    case xInputEvent::KeyDown:
    case xInputEvent::KeyUp:
    // Char events print their code in the key field, just as key events do.
    case xInputEvent::Char: s.Format("dev=%s%d type=%s key=%d\n", dev, num, type, e->code); break;
    case xInputEvent::MouseMove:
        s.Format("dev=%s%d type=%s abs=[%d,%d] rel=[%f,%f]\n", dev, num, type, e->absX, e->absY, e->relX, e->relY);
        break;
    case xInputEvent::AxisMove: s.Format("dev=%s%d type=%s axis=%d val=%f\n", dev, num, type, e->code, e->axisValue); break;
    case xInputEvent::ButtonDown:
    case xInputEvent::ButtonUp:
        s.Format("dev=%s%d type=%s btn=%d xy=[%d,%d]\n", dev, num, type, e->code, e->absX, e->absY);
        break;
    // An unknown type gives only this line, without the device or its number.
    default: s = "unknown event!\n"; break;
    }
    return s;
}

// The factor and the invert flag are only stored and printed here.
void xInputServer::SetMouseFactor(float f)
{
    this->mouseFactor = f;
    x_printf("xInputServer::SetMouseFactor(%f)\n", f);
}

void xInputServer::SetMouseInvert(bool b)
{
    this->mouseInvert = b;
    x_printf("xInputServer::SetInvertMouse(%s)\n", b ? "true" : "false");
}

// Registers the input server class and the xDI8Server class with the kernel under the names given.
void x_addinputpackage(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xInputServer, "xinputserver");
    X_ADD_MODULE(ks, xDI8Server, "xdi8server");
}
