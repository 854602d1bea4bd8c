//------------------------------------------------------------------------------
//  xGuiTestDriver
//------------------------------------------------------------------------------
#include "input/xinputclick.h"
#include "support/xguidriver.h"
#include "scene/xmrtsceneserver.h"
#include "gfx2/gl/xd3d9server.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "input/xinputserver.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include <cstdio>
#include <cstring>

// Drives GUI frames for test scripts: the commands below parse Tcl arguments and call the driver,
// and Prelude wraps them as Tcl procedures. Setup builds the servers, and Shutdown releases them.
// Mouse, Button, Key and Chars only queue input in `pending`, and the next Frame hands it to the
// input server through LinkPending. The time server stays stopped and is moved by hand each frame.
// GUI events arrive through OnEvent and collect in `events` until TakeEvents returns and clears
// them.
X_IMPLEMENT_CLASS(xGuiTestDriver, "xguiwidget");

namespace {
// Seconds the clock moves per frame: 100 frames are one second.
const double FrameTime = 0.01;

// The void* is read as an xRoot* and then downcast to the driver.
xGuiTestDriver* Self(void* o)
{
    return static_cast<xGuiTestDriver*>(static_cast<xRoot*>(o));
}

void n_open(void* o, xCmd* cmd)
{
    if (!Self(o)->Open()) cmd->Fail("the GUI server is already open");
}

void n_frame(void* o, xCmd* cmd)
{
    int n = cmd->In()->GetI();
    // Frames run only when x_cmdrange accepts n in 0..100000; 0 frames does nothing.
    if (x_cmdrange(cmd, n, 0, 100000, "frames")) Self(o)->Frame(n);
}

void n_mouse(void* o, xCmd* cmd)
{
    float x = cmd->In()->GetF();
    float y = cmd->In()->GetF();
    // Coordinates are fractions of the screen; -1..2 lets a test place the mouse off screen.
    if (x_cmdrange(cmd, x, -1, 2, "x") && x_cmdrange(cmd, y, -1, 2, "y")) Self(o)->Mouse(x, y);
}

void n_button(void* o, xCmd* cmd)
{
    const char* which = cmd->In()->GetS();
    const char* state = cmd->In()->GetS();
    if (!x_cmdtext(cmd, which, "button") || !x_cmdtext(cmd, state, "state")) return;
    // Button returns false for any word but left/right and down/up.
    if (!Self(o)->Button(which, state)) cmd->Fail("usage: xbutton left|right down|up");
}

void n_key(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* state = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "key") || !x_cmdtext(cmd, state, "state")) return;
    if (!Self(o)->Key(name, state)) cmd->Fail("unknown key '%s' or state '%s'", name, state);
}

void n_char(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    if (x_cmdtext(cmd, text, "text")) Self(o)->Chars(text);
}

void n_centre(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    std::string out;
    // An empty path is refused here, so Centre never sees an empty string.
    if (!x_cmdnonempty(cmd, path, "path")) return;
    if (!Self(o)->Centre(path, out)) {
        cmd->Fail("no widget '%s'", path);
        return;
    }
    cmd->Out()->SetS(out.c_str());
}

void n_events(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->TakeEvents().c_str());
}

void n_pixel(void* o, xCmd* cmd)
{
    int x = cmd->In()->GetI();
    int y = cmd->In()->GetI();
    std::string out;
    if (!Self(o)->Pixel(x, y, out)) {
        cmd->Fail("no display, or no pixel at %d %d", x, y);
        return;
    }
    cmd->Out()->SetS(out.c_str());
}
} // namespace

// Each command name here is what Prelude's procedures call after "/sys/test/guidriver.".
void xGuiTestDriver_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_open_v", 'OPEN', n_open);
    cl->AddCmd("v_frame_i", 'FRAM', n_frame);
    cl->AddCmd("v_mouse_ff", 'MOUS', n_mouse);
    cl->AddCmd("v_button_ss", 'BUTN', n_button);
    cl->AddCmd("v_key_ss", 'KEY_', n_key);
    cl->AddCmd("v_char_s", 'CHAR', n_char);
    cl->AddCmd("s_centre_s", 'CNTR', n_centre);
    cl->AddCmd("s_events_v", 'EVTS', n_events);
    cl->AddCmd("s_pixel_ii", 'PIXL', n_pixel);
    cl->EndCmds();
}

// The mouse starts at 0, 0, so a button pressed before any xmouse lands at the top-left corner.
xGuiTestDriver::xGuiTestDriver() : mouse(0.0f, 0.0f), time(1.0)
{
}

xGuiTestDriver::~xGuiTestDriver()
{
}

void xGuiTestDriver::AddClass(xKernelServer* ks)
{
    X_ADD_MODULE(ks, xGuiTestDriver, "xguitestdriver");
}

xGuiTestDriver* xGuiTestDriver::Setup(xKernelServer* ks, int width, int height)
{
    // The input server is made only when none exists, so a program that has its own keeps it.
    if (!ks->Lookup("/sys/servers/input")) ks->New("xinputserver", "/sys/servers/input");
    xGuiTestDriver* self = static_cast<xGuiTestDriver*>(ks->New("xguitestdriver", "/sys/test/guidriver"));
    self->Hide();
    if (width > 0) {
        if (!ks->Lookup("/sys/servers/resource")) ks->New("xresourceserver", "/sys/servers/resource");
        xD3D9Server* gfx = static_cast<xD3D9Server*>(ks->New("xd3d9server", "/sys/servers/gfx"));
        // The render path's shadow pass needs its server.
        if (!ks->Lookup("/sys/servers/shadow")) ks->New("xshadowserver", "/sys/servers/shadow");
        xDisplayMode2 mode;
        mode.SetWindowTitle("xscript");
        mode.SetWidth(width);
        mode.SetHeight(height);
        gfx->SetDisplayMode(mode);
        self->scene = static_cast<xMRTSceneServer*>(ks->New("xmrtsceneserver", "/sys/servers/scene"));
        self->scene->SetRenderPathFilename("data:shaders/dx7_renderpath.xml");
        // When the scene cannot open, it is dropped and the driver runs headless: Frame neither
        // renders nor presents, and Pixel returns false.
        if (!self->scene->Open()) {
            self->scene->Release();
            self->scene = nullptr;
        }
    }
    xGuiServer* gui = static_cast<xGuiServer*>(ks->New("xguiserver", "/sys/servers/gui"));
    gui->SetRootPath("/gui");
    xTimeServer* ts = ks->GetTimeServer();
    ts->StopTime();
    // Not 0: a first press must not pair with a last press time of 0 as
    // a double click.
    ts->SetTime(self->time);
    return self;
}

void xGuiTestDriver::Shutdown()
{
    xKernelServer* ks = xKernelServer::Instance();
    // The listener is unregistered before the GUI server is released, so the server holds no
    // pointer to this object.
    if (xGuiServer::HasInstance()) {
        xGuiServer* gui = xGuiServer::Instance();
        gui->UnregisterEventListener(this);
        gui->Release();
    }
    if (this->scene) {
        this->scene->Close();
        this->scene->Release();
        this->scene = nullptr;
    }
    if (xRoot* shadow = ks->Lookup("/sys/servers/shadow")) shadow->Release();
    if (xRoot* gfx = ks->Lookup("/sys/servers/gfx")) gfx->Release();
    // This comes last because it releases this object; nothing of it may be touched afterwards.
    this->Release();
}

const char* xGuiTestDriver::Prelude()
{
    return "proc xguiopen {} { /sys/test/guidriver.open }\n"
           "proc xframe {{n 1}} { /sys/test/guidriver.frame $n }\n"
           "proc xmouse {x y} { /sys/test/guidriver.mouse $x $y }\n"
           "proc xbutton {which state} { /sys/test/guidriver.button $which $state }\n"
           "proc xkey {name state} { /sys/test/guidriver.key $name $state }\n"
           "proc xchar {text} { /sys/test/guidriver.char $text }\n"
           "proc xcentre {path} { return [/sys/test/guidriver.centre $path] }\n"
           "proc xevents {} { return [/sys/test/guidriver.events] }\n"
           "proc xpixel {x y} { return [/sys/test/guidriver.pixel $x $y] }\n";
}

const char* xGuiTestDriver::EventName(int type)
{
    // There are 25 entries for types 0..24; the null entries (0, 18, 19) name no event.
    static const char* const names[] = {
        nullptr,          "ButtonDown",       "ButtonUp",          "RButtonDown", "RButtonUp",
        "DoubleClick",    "Char",             "KeyDown",           "KeyUp",       "Show",
        "Action",         "Enable",           "Disable",           "SliderChanged", "SelectionChanged",
        "SelectionDblClicked", "DialogCancel", "DialogOk",         nullptr,       nullptr,
        "MenuEntrySelected", "DragBoxStarted", "DragBoxFinished", "DragBoxCancelled", "DragBoxUpdated"};
    // Type 18 or 25 gives "Unknown", and so does -1.
    if (type < 0 || type >= (int)(sizeof(names) / sizeof(names[0])) || !names[type]) return "Unknown";
    return names[type];
}

void xGuiTestDriver::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    std::string line = EventName(event.GetType());
    line += " ";
    // An event without a widget still gives a line, ending in a space: "Action ".
    line += w ? w->GetFullName().Get() : "";
    this->events.push_back(line);
}

bool xGuiTestDriver::Open()
{
    xGuiServer* gui = xGuiServer::Instance();
    // It returns false when the GUI is already open, and the command then fails; the listener is
    // registered only once.
    if (gui->IsOpen()) return false;
    gui->Open();
    gui->RegisterEventListener(this);
    return true;
}

void xGuiTestDriver::Frame(int n)
{
    xKernelServer* ks = xKernelServer::Instance();
    xInputServer* input = static_cast<xInputServer*>(ks->Lookup("/sys/servers/input"));
    xGuiServer* gui = xGuiServer::Instance();
    for (int i = 0; i < n; i++) {
        // From the starting 1.0, three frames leave the clock at 1.03.
        this->time += FrameTime;
        ks->GetTimeServer()->SetTime(this->time);
        ks->Trigger();
        if (this->scene) xGfxServer2::Instance()->Trigger();
        // Queued input is linked before the input server's Trigger, so it is seen in this same
        // frame.
        this->LinkPending();
        input->Trigger(this->time);
        gui->SetTime(this->time);
        // Before xguiopen the GUI clock still moves, but the GUI gets no Trigger.
        if (gui->IsOpen()) gui->Trigger();
        if (this->scene) {
            this->scene->BeginScene(matrix44());
            this->scene->RenderScene();
            this->scene->EndScene();
            this->scene->PresentScene();
        }
        // This runs after the GUI's Trigger, so each frame's input events reach the GUI exactly
        // once.
        input->FlushEvents();
    }
}

void xGuiTestDriver::LinkPending()
{
    xInputServer* input = static_cast<xInputServer*>(xKernelServer::Instance()->Lookup("/sys/servers/input"));
    if (!input) return;
    // Mouse events carry display pixels as well, as the window handler
    // gives them: the camera reads those, and a move without them reads as
    // the top-left corner and scrolls the map. Without a display the size
    // is the camera's own default.
    int width = 1024, height = 768;
    if (xGfxServer2::HasInstance()) {
        const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
        if (mode.GetWidth() > 0 && mode.GetHeight() > 0) {
            width = mode.GetWidth();
            height = mode.GetHeight();
        }
    }
    auto pixel = [](float f, int size) {
        // The fraction is turned into a pixel and clamped into 0..size-1. For a width of 1024, x
        // 0.5 gives 512, x 1.0 gives 1024 and becomes 1023, and x -0.2 gives -204 and becomes 0.
        const int p = (int)(f * (float)size);
        return p < 0 ? 0 : (p >= size ? size - 1 : p);
    };
    for (const Pending& p : this->pending) {
        xInputEvent* e = input->NewEvent();
        e->deviceId = p.device;
        e->type = p.type;
        e->code = p.code;
        e->relX = p.x;
        e->relY = p.y;
        if (xInputEvent::Mouse == p.device) {
            e->absX = pixel(p.x, width);
            e->absY = pixel(p.y, height);
        }
        input->LinkEvent(e);
    }
    // The queue is emptied, so each queued event is linked only once.
    this->pending.clear();
}

void xGuiTestDriver::Mouse(float x, float y)
{
    // The position is kept so that later button events carry it.
    this->mouse.Set(x, y);
    this->pending.push_back({xInputEvent::Mouse, xInputEvent::MouseMove, 0, x, y});
}

bool xGuiTestDriver::Button(const char* which, const char* state)
{
    int code, type;
    // Left is code 0 and right is code 1.
    if (0 == strcmp(which, "left")) code = 0;
    else if (0 == strcmp(which, "right")) code = 1;
    else return false;
    if (0 == strcmp(state, "down")) type = xInputEvent::ButtonDown;
    else if (0 == strcmp(state, "up")) type = xInputEvent::ButtonUp;
    else return false;
    this->pending.push_back({xInputEvent::Mouse, type, code, this->mouse.x, this->mouse.y});
    return true;
}

bool xGuiTestDriver::Key(const char* name, const char* state)
{
    int type;
    if (0 == strcmp(state, "down")) type = xInputEvent::KeyDown;
    else if (0 == strcmp(state, "up")) type = xInputEvent::KeyUp;
    else return false;
    // A name the input server does not know gives a negative code, and nothing is queued.
    const int code = xtest::KeyCode(name);
    if (code < 0) return false;
    this->pending.push_back({xInputEvent::Keyboard, type, code, 0.0f, 0.0f});
    return true;
}

void xGuiTestDriver::Chars(const char* text)
{
    // Reading the bytes as unsigned keeps bytes above 127 as codes 128..255 instead of negative
    // ones.
    for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
        this->pending.push_back({xInputEvent::Keyboard, xInputEvent::Char, *c, 0.0f, 0.0f});
    }
}

bool xGuiTestDriver::Centre(const char* path, std::string& out)
{
    std::string full = path;
    // A relative path goes below the GUI root: "main/ok" with the root "/gui" becomes
    // "/gui/main/ok".
    if ('/' != full[0]) full = std::string(xGuiServer::Instance()->GetRootPath()) + "/" + full;
    xRoot* o = xKernelServer::Instance()->Lookup(full.c_str());
    // A missing object and an object that is not a widget both give false.
    if (!o || !o->IsA("xguiwidget")) return false;
    const xGuiRect r = static_cast<xGuiWidget*>(o)->GetScreenSpaceRect();
    char buf[64];
    // The rectangle's midpoint: left 0.2, right 0.4, top 0.1 and bottom 0.3 give "0.3 0.2".
    snprintf(buf, sizeof(buf), "%g %g", (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
    out = buf;
    return true;
}

std::string xGuiTestDriver::TakeEvents()
{
    std::string out;
    for (const std::string& e : this->events) {
        if (!out.empty()) out += " ";
        // Each event is wrapped in braces, so the result reads as a Tcl list, e.g. "{Action
        // /gui/main/ok} {Show /gui/x}". With no events it is empty.
        out += "{" + e + "}";
    }
    this->events.clear();
    return out;
}

bool xGuiTestDriver::Pixel(int x, int y, std::string& out)
{
    if (!this->scene) return false;
    uint8_t rgba[4];
    if (!static_cast<xD3D9Server*>(xGfxServer2::Instance())->ReadBackBufferPixel(x, y, rgba)) return false;
    char buf[32];
    // Only red, green and blue are returned; alpha is dropped.
    snprintf(buf, sizeof(buf), "%d %d %d", rgba[0], rgba[1], rgba[2]);
    out = buf;
    return true;
}
