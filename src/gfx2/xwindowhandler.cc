//------------------------------------------------------------------------------
//  The application window on the platform's window layer.
//------------------------------------------------------------------------------
#include "gfx2/xwindowhandler.h"
#include "input/xinputserver.h"
#include "input/xrawinputsink.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xenv.h"
#include "base/xcodepage.h"
#include "platform/os/xosmessagebox.h"
#include <vector>

// The key code of "return": Alt with it toggles full-screen.
static const int ReturnKey = 6;

// The input server is found by its path; while it is missing PostEvent, RawSink and
// ResetInputMappings do nothing.
xWindowHandler::xWindowHandler()
    : refInputServer("/sys/servers/input"), windowOpen(false), windowMinimized(false), quitRequested(false)
{
}

xWindowHandler::~xWindowHandler()
{
    // CloseWindow must come before destruction.
    x_assert(!this->windowOpen);
}

//------------------------------------------------------------------------------
//  Message boxes over a real display show as boxes of the window system;
//  the texts are Windows-1252 bytes.
//------------------------------------------------------------------------------
static xOsMessageBoxFunc prevBoxFunc = nullptr;
// These hold the hooks that were in place before OpenWindow plugged its own; they are shared by
// every handler so CloseWindow can put them back.
static xOsMinimizeWindowFunc prevMinimizeFunc = nullptr;

static void WindowMessageBox(const char* caption, const char* text, bool isError)
{
    // A null caption or text shows as empty; both go from Windows-1252 to UTF-8 for the window
    // system.
    std::string c = x_cp1252toutf8(caption ? caption : "");
    std::string t = x_cp1252toutf8(text ? text : "");
    xOsShowWindowMessageBox(c.c_str(), t.c_str(), isError);
}

xSdlWindowHandler::xSdlWindowHandler() : buttonsDown(0), swallowReturnUp(false), boxPlugged(false)
{
}

xSdlWindowHandler::~xSdlWindowHandler()
{
}

bool xSdlWindowHandler::OnSetCursor()
{
    return false;
}

void xSdlWindowHandler::OnPaint()
{
}

void xSdlWindowHandler::OnToggleFullscreenWindowed()
{
}

void xSdlWindowHandler::OnMinimized(bool minimized)
{
    this->windowMinimized = minimized;
    // Every minimise or restore also resets the input server's mappings.
    this->ResetInputMappings();
}

bool xSdlWindowHandler::OnCloseRequest()
{
    return false;
}

bool xSdlWindowHandler::OpenWindow()
{
    x_assert(!this->windowOpen);
    std::string title = x_cp1252toutf8(this->displayMode.GetWindowTitle() ? this->displayMode.GetWindowTitle() : "");
    if (!this->window.Create(title.c_str())) {
        x_printf("xSdlWindowHandler::OpenWindow(): no window: %s\n", this->window.GetError());
        this->window.Destroy();
        return false;
    }
    // The window's id is stored as an integer in the environment object at /sys/env/hwnd.
    xEnv* env = static_cast<xEnv*>(xKernelServer::Instance()->NewTyped("xenv", "/sys/env/hwnd"));
    x_assert(env);
    env->SetI((int)this->window.GetId());
    // Message boxes and minimising go through the window only over a real display; boxPlugged
    // tells CloseWindow whether to undo this.
    if (xOsHasRealDisplay()) {
        prevBoxFunc = xOsSetMessageBoxFunc(WindowMessageBox);
        prevMinimizeFunc = xOsSetMinimizeWindowFunc(xOsMinimizeWindowById);
        this->boxPlugged = true;
    }
    this->windowOpen = true;
    // An opened window counts as minimised until RestoreWindow shows it; ApplyWindowStyle requires
    // that state.
    this->windowMinimized = true;
    return true;
}

void xSdlWindowHandler::CloseWindow()
{
    x_assert(this->windowOpen);
    if (this->boxPlugged) {
        xOsSetMessageBoxFunc(prevBoxFunc);
        xOsSetMinimizeWindowFunc(prevMinimizeFunc);
        this->boxPlugged = false;
    }
    this->ReleaseCapture();
    this->window.Destroy();
    this->windowOpen = false;
}

void xSdlWindowHandler::ApplyWindowStyle()
{
    x_assert(this->window.IsCreated());
    x_assert(this->windowOpen);
    x_assert(this->windowMinimized);
    // Only a full-screen window is fixed in size.
    this->window.SetResizable(xDisplayMode2::Fullscreen != this->displayMode.GetType());
}

void xSdlWindowHandler::SetIcon()
{
    const char* name = this->displayMode.GetIconName();
    if (!name || !name[0]) return;
    std::string data;
    // The icon file is read whole and handed over as BMP bytes; an empty name sets nothing and a
    // failure only prints.
    bool ok = xKernelServer::Instance()->GetFileServer()->ReadWholeFile(name, data) && !data.empty() &&
              this->window.SetIconFromBmp(data.data(), (int)data.size());
    if (!ok) x_printf("xSdlWindowHandler: could not set the window icon '%s'\n", name);
}

void xSdlWindowHandler::RestoreWindow()
{
    x_assert(this->window.IsCreated());
    x_assert(this->windowOpen);
    std::string title = x_cp1252toutf8(this->displayMode.GetWindowTitle() ? this->displayMode.GetWindowTitle() : "");
    this->window.SetTitle(title.c_str());
    this->SetIcon();
    if (xDisplayMode2::Fullscreen == this->displayMode.GetType()) {
        this->window.ShowFullscreen();
    } else {
        this->window.ShowWindowed(this->displayMode.GetXPos(), this->displayMode.GetYPos(),
                                  this->displayMode.GetWidth(), this->displayMode.GetHeight(),
                                  xDisplayMode2::AlwaysOnTop == this->displayMode.GetType());
    }
    this->windowMinimized = false;
}

void xSdlWindowHandler::MinimizeWindow()
{
    x_assert(this->window.IsCreated());
    x_assert(this->windowOpen);
    // A window the user minimised is still shown: hide it all the same.
    this->ReleaseCapture();
    if (this->window.IsShown()) this->window.Hide();
    this->windowMinimized = true;
}

bool xSdlWindowHandler::HandleMessages()
{
    xOsWindowEvent ev;
    while (this->window.PollEvent(ev)) this->HandleEvent(ev);
    return !this->quitRequested;
}

void xSdlWindowHandler::MapMousePosition(int wx, int wy, int& absX, int& absY, float& relX, float& relY) const
{
    const int dw = this->displayMode.GetWidth();
    const int dh = this->displayMode.GetHeight();
    int ww, wh;
    this->window.GetSize(ww, wh);
    // The display mode's picture is fitted into the window and positions are scaled back: with an
    // 800x600 mode and a fitted rect of 1600x1200 at 0,0, a point at 800,300 maps to 400,150 and
    // 0.5, 0.25.
    xOsRect r = xOsFitRect(dw, dh, ww, wh);
    // An empty fit falls back to treating window pixels as mode pixels.
    if (r.w <= 0 || r.h <= 0) {
        r.x = r.y = 0;
        r.w = dw;
        r.h = dh;
    }
    long long ax = (long long)(wx - r.x) * dw / r.w;
    long long ay = (long long)(wy - r.y) * dh / r.h;
    // Points on the borders outside the fitted rect clamp to the nearest edge pixel, 0 to width
    // minus 1.
    absX = (int)(ax < 0 ? 0 : (ax >= dw ? dw - 1 : ax));
    absY = (int)(ay < 0 ? 0 : (ay >= dh ? dh - 1 : ay));
    relX = (float)absX / (float)dw;
    relY = (float)absY / (float)dh;
}

xInputEvent* xSdlWindowHandler::PostEvent(int type, int deviceId, int code)
{
    if (!this->refInputServer.IsValid()) return nullptr;
    xInputServer* input = this->refInputServer.Get();
    xInputEvent* e = input->NewEvent();
    e->type = type;
    e->deviceId = deviceId;
    e->code = code;
    // Type, device and code are set before the event is linked; PostMouseEvent adds the position
    // to the linked event afterwards.
    input->LinkEvent(e);
    return e;
}

void xSdlWindowHandler::PostMouseEvent(int type, int button, int wx, int wy)
{
    xInputEvent* e = this->PostEvent(type, xInputEvent::Mouse, button);
    if (e) this->MapMousePosition(wx, wy, e->absX, e->absY, e->relX, e->relY);
}

void xSdlWindowHandler::ResetInputMappings()
{
    if (this->refInputServer.IsValid()) this->refInputServer->ResetMappings();
}

void xSdlWindowHandler::ReleaseCapture()
{
    // Capture is held only while some button is down, so clearing the mask and the capture go
    // together.
    if (this->buttonsDown) {
        this->buttonsDown = 0;
        this->window.CaptureMouse(false);
    }
}

xRawInputSink* xSdlWindowHandler::RawSink()
{
    if (!this->refInputServer.IsValid()) return nullptr;
    // Null when the input server is not a raw sink; every raw forward below is then skipped.
    return dynamic_cast<xRawInputSink*>(this->refInputServer.Get());
}

void xSdlWindowHandler::HandleEvent(const xOsWindowEvent& ev)
{
    xRawInputSink* raw = this->RawSink();
    switch (ev.type) {
    case xOsWindowEvent::KeyDown:
        // Alt with the return key toggles the screen mode and reaches the input server neither as
        // key down nor as key up.
        if (ReturnKey == ev.key && ev.alt) {
            // Held down, the key repeats: one toggle per press.
            if (!ev.repeat && !this->swallowReturnUp) {
                this->swallowReturnUp = true;
                this->OnToggleFullscreenWindowed();
            }
            return;
        }
        this->PostEvent(xInputEvent::KeyDown, xInputEvent::Keyboard, ev.key);
        break;
    case xOsWindowEvent::KeyUp:
        // Only the key up matching a swallowed press is dropped; any other return key up is posted
        // as usual.
        if (ReturnKey == ev.key && this->swallowReturnUp) {
            this->swallowReturnUp = false;
            return;
        }
        this->PostEvent(xInputEvent::KeyUp, xInputEvent::Keyboard, ev.key);
        break;
    case xOsWindowEvent::Text: {
        // Characters the code page cannot hold become 0 and are dropped
        // with the control characters.
        std::string text = x_utf8tocp1252(ev.text, '\0');
        for (unsigned char c : text) {
            // Codes below 32 are control characters; bytes 128 and above are posted as code page
            // characters.
            if (c >= 32) this->PostEvent(xInputEvent::Char, xInputEvent::Keyboard, c);
        }
        break;
    }
    case xOsWindowEvent::MouseMove:
        // Raw motion is forwarded only when there is any; the window event is posted either way.
        if (raw && (ev.dx || ev.dy)) raw->OnRawMouseMotion(ev.dx, ev.dy);
        this->PostMouseEvent(xInputEvent::MouseMove, 0, ev.x, ev.y);
        break;
    case xOsWindowEvent::ButtonDown:
        // The raw sink sees every non-negative button, side buttons included.
        if (raw && ev.button >= 0) raw->OnRawMouseButton(ev.button, true);
        // The side buttons reach only the devices; windows know three.
        if (ev.button < 0 || ev.button > 2) return;
        // Bit n stands for button n; capture starts with the first button down and ends when the
        // mask empties: buttons 0 and 2 down give 5, and 0 up leaves 4 with capture kept.
        if (!this->buttonsDown) this->window.CaptureMouse(true);
        this->buttonsDown |= (1 << ev.button);
        this->PostMouseEvent(xInputEvent::ButtonDown, ev.button, ev.x, ev.y);
        break;
    case xOsWindowEvent::ButtonUp:
        if (raw && ev.button >= 0) raw->OnRawMouseButton(ev.button, false);
        if (ev.button < 0 || ev.button > 2) return;
        this->buttonsDown &= ~(1 << ev.button);
        if (!this->buttonsDown) this->window.CaptureMouse(false);
        this->PostMouseEvent(xInputEvent::ButtonUp, ev.button, ev.x, ev.y);
        break;
    case xOsWindowEvent::FocusGained:
    case xOsWindowEvent::FocusLost:
        // Both focus changes tell the raw sink which one it was, reset the mappings and drop the
        // capture, so no button stays held across the change.
        if (raw) raw->OnRawFocus(xOsWindowEvent::FocusGained == ev.type);
        this->ResetInputMappings();
        this->ReleaseCapture();
        break;
    case xOsWindowEvent::Minimized:
    case xOsWindowEvent::Restored:
        // Only a shown window is minimised by the user; the hidden state of
        // a window without device is the handler's own.
        this->ReleaseCapture();
        // Capture is dropped on both, while OnMinimized runs only for a shown window.
        if (this->window.IsShown()) this->OnMinimized(xOsWindowEvent::Minimized == ev.type);
        break;
    case xOsWindowEvent::Exposed:
        this->OnPaint();
        break;
    case xOsWindowEvent::Entered:
        this->OnSetCursor();
        break;
    case xOsWindowEvent::CloseRequest:
        // Here OnCloseRequest returns false, so a close request ends the loop only where a
        // subclass grants it.
        if (this->OnCloseRequest()) this->quitRequested = true;
        break;
    case xOsWindowEvent::Wheel:
        // Wheel, joystick axis, button and hat events go only to the raw sink; without one they
        // are lost.
        if (raw) raw->OnRawMouseWheel(ev.wheel);
        break;
    case xOsWindowEvent::JoyAxis:
        if (raw) raw->OnRawJoyAxis(ev.joystick, ev.index, ev.value);
        break;
    case xOsWindowEvent::JoyButtonDown:
    case xOsWindowEvent::JoyButtonUp:
        if (raw) raw->OnRawJoyButton(ev.joystick, ev.index, xOsWindowEvent::JoyButtonDown == ev.type);
        break;
    case xOsWindowEvent::JoyHat:
        if (raw) raw->OnRawJoyHat(ev.joystick, ev.index, ev.value);
        break;
    default:
        break;
    }
}
