//------------------------------------------------------------------------------
//  The application window on SDL2.
//------------------------------------------------------------------------------
#include "platform/display/xoswindow.h"
#include "platform/input/xosjoystick.h"
#include <cstdio>
#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <cstring>

//------------------------------------------------------------------------------
//  Key symbols to engine key codes. Codes run in the order of the input
//  server's key names: bs 4, tab, return, shift, ctrl, menu, pause,
//  capital, esc, space 13, prior 14 ... help 28, 1..9 29..37, 0 38,
//  a..z 39..64, lwin, rwin, apps 65..67, num0..num9 68..77, mult, plus,
//  sep, minus, decimal, divide 78..83, f1..f24 84..107, numlock, scroll.
//  "plus" and "minus" are both keyboards' keys.
//------------------------------------------------------------------------------
int xOsTranslateKey(int sym)
{
    // Ranges map by offset: for example, SDLK_c is 2 past SDLK_a and gives 41. The digit 0 follows
    // 9 in engine codes, so it is handled in the switch (38) rather than in the 1..9 range. Keypad
    // 0 is likewise 68, apart from keypad 1..9 at 69..77.
    if (sym >= SDLK_a && sym <= SDLK_z) return 39 + (sym - SDLK_a);
    if (sym >= SDLK_1 && sym <= SDLK_9) return 29 + (sym - SDLK_1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 69 + (sym - SDLK_KP_1);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return 84 + (sym - SDLK_F1);
    // SDL's F13..F24 codes do not follow F12's, so they form their own range: F13 gives 96, which
    // is 84 + 12.
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return 96 + (sym - SDLK_F13);
    switch (sym) {
    case SDLK_BACKSPACE: return 4;
    case SDLK_TAB: return 5;
    // The keypad's Enter counts as Return, and left and right modifiers share one code each.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 6;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 7;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 8;
    case SDLK_LALT:
    case SDLK_RALT: return 9;
    case SDLK_PAUSE: return 10;
    case SDLK_CAPSLOCK: return 11;
    case SDLK_ESCAPE: return 12;
    case SDLK_SPACE: return 13;
    case SDLK_PAGEUP: return 14;
    case SDLK_PAGEDOWN: return 15;
    case SDLK_END: return 16;
    case SDLK_HOME: return 17;
    case SDLK_LEFT: return 18;
    case SDLK_UP: return 19;
    case SDLK_RIGHT: return 20;
    case SDLK_DOWN: return 21;
    case SDLK_SELECT: return 22;
    // Engine code 23 has no SDL key here.
    case SDLK_EXECUTE: return 24;
    case SDLK_PRINTSCREEN: return 25;
    case SDLK_INSERT: return 26;
    case SDLK_DELETE: return 27;
    case SDLK_HELP: return 28;
    case SDLK_0: return 38;
    case SDLK_LGUI: return 65;
    case SDLK_RGUI: return 66;
    case SDLK_APPLICATION: return 67;
    case SDLK_KP_0: return 68;
    case SDLK_KP_MULTIPLY: return 78;
    // The main keyboard's "+" and "-" count as the keypad's: a player zooms
    // with whichever is at hand. "+" is the unshifted "=" key on layouts
    // that put it there.
    case SDLK_KP_PLUS:
    case SDLK_PLUS:
    case SDLK_EQUALS: return 79;
    case SDLK_SEPARATOR: return 80;
    case SDLK_KP_MINUS:
    case SDLK_MINUS: return 81;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return 82;
    case SDLK_KP_DIVIDE: return 83;
    case SDLK_NUMLOCKCLEAR: return 108;
    case SDLK_SCROLLLOCK: return 109;
    // Keys with no engine code give 0.
    default: return 0;
    }
}

// Returns the largest rectangle with the picture's aspect that fits the window, centred. Any size
// of zero or less returns the default-constructed rect.
xOsRect xOsFitRect(int w, int h, int winW, int winH)
{
    xOsRect r;
    if (w <= 0 || h <= 0 || winW <= 0 || winH <= 0) return r;
    // Compare the aspects without rounding: winW / winH against w / h.
    if ((int64_t)winW * h >= (int64_t)winH * w) {
        r.h = winH;
        r.w = (int)((int64_t)winH * w / h);
    } else {
        r.w = winW;
        r.h = (int)((int64_t)winW * h / w);
    }
    // Division floors, so an odd leftover pixel goes to the right or bottom. In the example above,
    // x = (1920 - 1440) / 2 = 240 and y = 0.
    r.x = (winW - r.w) / 2;
    r.y = (winH - r.h) / 2;
    return r;
}

xOsWindow::xOsWindow() : window(0), context(0), cursor(0), shown(false), videoStarted(false)
{
}

xOsWindow::~xOsWindow()
{
    this->Destroy();
}

bool xOsWindow::Create(const char* title)
{
    // Returns true at once when a window already exists. The video subsystem is started only once,
    // and videoStarted lets Destroy quit it only if this object started it.
    if (this->window) return true;
    if (!this->videoStarted) {
        if (0 != SDL_InitSubSystem(SDL_INIT_VIDEO)) return false;
        this->videoStarted = true;
    }
    // The window's own framebuffer is the back buffer where it has the
    // display mode's size and formats (true colour without alpha, 24 depth
    // and 8 stencil bits); else drawing goes to an off-screen back buffer
    // and the window only receives the finished frame.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // These attributes take effect for the window and context created after them, so they must
    // come before SDL_CreateWindow and CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // The window starts hidden at 640x480; ShowWindowed or ShowFullscreen later give it its size
    // and show it.
    this->window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!this->window) return false;
    // Text input is switched on so that SDL_TEXTINPUT events reach PollEvent.
    SDL_StartTextInput();
    this->shown = false;
    return true;
}

void xOsWindow::Destroy()
{
    // The context goes before the window it was made for. A custom cursor is swapped for the
    // default before it is freed, so it is never current after freeing.
    this->DestroyContext();
    if (this->cursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(this->cursor);
        this->cursor = 0;
    }
    if (this->window) {
        SDL_DestroyWindow(this->window);
        this->window = 0;
    }
    if (this->videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        this->videoStarted = false;
    }
    this->shown = false;
}

uint32_t xOsWindow::GetId() const
{
    // 0 when there is no window. PollEvent compares event window IDs against this value.
    return this->window ? SDL_GetWindowID(this->window) : 0;
}

void xOsWindow::SetTitle(const char* utf8Title)
{
    if (this->window) SDL_SetWindowTitle(this->window, utf8Title ? utf8Title : "");
}

bool xOsWindow::SetIconFromBmp(const void* data, int size)
{
    if (!this->window || !data || size <= 0) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, size);
    if (!rw) return false;
    // A freesrc of 1 makes SDL_LoadBMP_RW close rw itself, whether or not loading succeeds.
    SDL_Surface* surf = SDL_LoadBMP_RW(rw, 1);
    if (!surf) return false;
    SDL_SetWindowIcon(this->window, surf);
    SDL_FreeSurface(surf);
    return true;
}

void xOsWindow::ShowWindowed(int x, int y, int w, int h, bool topmost)
{
    if (!this->window) return;
    // Leaves full screen before restoring the border and sizing. Size comes before position.
    // Showing and then restoring brings a minimized or maximized window back to the given
    // rectangle.
    SDL_SetWindowFullscreen(this->window, 0);
    SDL_SetWindowBordered(this->window, SDL_TRUE);
    SDL_SetWindowResizable(this->window, SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(this->window, topmost ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(this->window, w, h);
    SDL_SetWindowPosition(this->window, x, y);
    SDL_ShowWindow(this->window);
    SDL_RestoreWindow(this->window);
    this->shown = true;
}

void xOsWindow::ShowFullscreen()
{
    if (!this->window) return;
    SDL_SetWindowAlwaysOnTop(this->window, SDL_FALSE);
    // Without a window manager nobody honours the full-screen request and
    // the window would keep its old size while SDL reports the desktop's:
    // the picture then lands cut off in a small window. Covering the
    // desktop first makes both agree with or without a window manager.
    SDL_Rect bounds;
    // A negative display index or failed bounds query skips the resize; full screen is still
    // requested below.
    int display = SDL_GetWindowDisplayIndex(this->window);
    if (display >= 0 && 0 == SDL_GetDisplayBounds(display, &bounds) && bounds.w > 0 && bounds.h > 0) {
        SDL_SetWindowPosition(this->window, bounds.x, bounds.y);
        SDL_SetWindowSize(this->window, bounds.w, bounds.h);
    }
    SDL_ShowWindow(this->window);
    // Desktop full screen keeps the desktop's display mode instead of changing it.
    SDL_SetWindowFullscreen(this->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    this->shown = true;
}

void xOsWindow::Hide()
{
    if (!this->window) return;
    // Leaves full screen before hiding, so the desktop is not left in a full-screen state.
    SDL_SetWindowFullscreen(this->window, 0);
    SDL_HideWindow(this->window);
    this->shown = false;
}

void xOsWindow::Minimize()
{
    if (this->window) SDL_MinimizeWindow(this->window);
}

void xOsWindow::GetSize(int& w, int& h) const
{
    w = h = 0;
    // Window coordinates. With high-DPI scaling these can differ from the pixel counts of
    // GetDrawableSize.
    if (this->window) SDL_GetWindowSize(this->window, &w, &h);
}

void xOsWindow::GetDrawableSize(int& w, int& h) const
{
    w = h = 0;
    if (this->window) SDL_GL_GetDrawableSize(this->window, &w, &h);
}

void xOsWindow::GetSurfaceSize(int& w, int& h) const
{
    // Starts from the drawable size. On the "offscreen" driver with a context, the current EGL
    // draw surface's size replaces it, but only when both queries succeed.
    this->GetDrawableSize(w, h);
    if (!this->window || !this->context) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || 0 != strcmp(driver, "offscreen")) return;
    // An EGL surface there, made once with the window.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint ew = 0, eh = 0;
    if (EGL_NO_DISPLAY != display && EGL_NO_SURFACE != surface && eglQuerySurface(display, surface, EGL_WIDTH, &ew) &&
        eglQuerySurface(display, surface, EGL_HEIGHT, &eh)) {
        w = ew;
        h = eh;
    }
}

xOsWindow::ShownPixels xOsWindow::GetShownPixels() const
{
    // Classifies by driver name: "offscreen" pixels exist only in the back buffer, "x11" shows
    // them through the window system, and any other driver, or none, shows them nowhere.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return ShownNowhere;
    if (0 == strcmp(driver, "offscreen")) return ShownInBackBuffer;
    if (0 == strcmp(driver, "x11")) return ShownByWindowSystem;
    return ShownNowhere;
}

void xOsWindow::SetResizable(bool b)
{
    if (this->window) SDL_SetWindowResizable(this->window, b ? SDL_TRUE : SDL_FALSE);
}

bool xOsWindow::CreateContext()
{
    // Fails when there is no window or a context already exists. The new context is made current
    // on this window so the GL calls that follow go to it.
    if (!this->window || this->context) return false;
    this->context = SDL_GL_CreateContext(this->window);
    if (!this->context) return false;
    SDL_GL_MakeCurrent(this->window, (SDL_GLContext)this->context);
    return true;
}

void xOsWindow::DestroyContext()
{
    if (this->context) {
        // The context is released from being current before it is deleted.
        SDL_GL_MakeCurrent(this->window, 0);
        SDL_GL_DeleteContext((SDL_GLContext)this->context);
        this->context = 0;
    }
}

void xOsWindow::SetSwapInterval(int interval)
{
    // Adaptive or plain synchronisation may be refused; presenting then
    // goes on unsynchronised.
    if (this->context) SDL_GL_SetSwapInterval(interval);
}

void xOsWindow::Swap()
{
    if (this->window && this->context) SDL_GL_SwapWindow(this->window);
}

static uint32_t EventWindowId(const SDL_Event& e)
{
    // Events not tied to a window, such as joystick events, give 0, which PollEvent always
    // accepts.
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
    }
}

static int ButtonIndex(int sdlButton)
{
    // Engine button indices 0..4; any other SDL button gives -1.
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

static int HatDegrees(int hat)
{
    // Hundredths of a degree clockwise from up; for example SDL_HAT_RIGHTDOWN gives 13500, or 135
    // degrees. A centred hat or any other value gives -1.
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
    }
}

bool xOsWindow::PollEvent(xOsWindowEvent& ev)
{
    // Drains SDL's queue until one event is worth reporting. Events of other windows,
    // vertical-free wheel turns and unhandled types are dropped on the way. Returns false once the
    // queue is empty.
    if (!this->window) return false;
    const uint32_t id = this->GetId();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // ev is reset for each event, so fields of a skipped or earlier event never leak into the
        // one returned.
        ev = xOsWindowEvent();
        // A quit request is reported before the window filter, since it names no window.
        if (e.type == SDL_QUIT) {
            ev.type = xOsWindowEvent::CloseRequest;
            return true;
        }
        // Events of other windows (a message box) are not ours.
        uint32_t wid = EventWindowId(e);
        if (wid != 0 && wid != id) continue;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = (e.type == SDL_KEYDOWN) ? xOsWindowEvent::KeyDown : xOsWindowEvent::KeyUp;
            ev.key = xOsTranslateKey(e.key.keysym.sym);
            ev.alt = 0 != (e.key.keysym.mod & KMOD_ALT);
            ev.repeat = 0 != e.key.repeat;
            return true;
        case SDL_TEXTINPUT:
            ev.type = xOsWindowEvent::Text;
            // SDL's text is at most 31 bytes and terminated; the event's
            // buffer holds as much.
            snprintf(ev.text, sizeof(ev.text), "%s", e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            ev.type = xOsWindowEvent::MouseMove;
            ev.x = e.motion.x;
            ev.y = e.motion.y;
            ev.dx = e.motion.xrel;
            ev.dy = e.motion.yrel;
            return true;
        case SDL_MOUSEWHEEL:
            // Wheel events with no vertical movement are dropped.
            if (0 == e.wheel.y) break;
            ev.type = xOsWindowEvent::Wheel;
            // With flipped (natural) scrolling SDL reports opposite signs. Negating gives the same
            // sign for the same physical direction.
            ev.wheel = (SDL_MOUSEWHEEL_FLIPPED == e.wheel.direction) ? -e.wheel.y : e.wheel.y;
            return true;
        case SDL_JOYAXISMOTION:
            ev.type = xOsWindowEvent::JoyAxis;
            ev.joystick = e.jaxis.which;
            ev.index = e.jaxis.axis;
            ev.value = xOsShapeJoystickAxis(e.jaxis.value);
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            ev.type = (e.type == SDL_JOYBUTTONDOWN) ? xOsWindowEvent::JoyButtonDown : xOsWindowEvent::JoyButtonUp;
            ev.joystick = e.jbutton.which;
            ev.index = e.jbutton.button;
            return true;
        case SDL_JOYHATMOTION:
            ev.type = xOsWindowEvent::JoyHat;
            ev.joystick = e.jhat.which;
            ev.index = e.jhat.hat;
            ev.value = HatDegrees(e.jhat.value);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = (e.type == SDL_MOUSEBUTTONDOWN) ? xOsWindowEvent::ButtonDown : xOsWindowEvent::ButtonUp;
            ev.button = ButtonIndex(e.button.button);
            ev.x = e.button.x;
            ev.y = e.button.y;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = xOsWindowEvent::FocusGained; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = xOsWindowEvent::FocusLost; return true;
            case SDL_WINDOWEVENT_MINIMIZED: ev.type = xOsWindowEvent::Minimized; return true;
            case SDL_WINDOWEVENT_RESTORED: ev.type = xOsWindowEvent::Restored; return true;
            // Both exposes and size changes come out as Exposed.
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: ev.type = xOsWindowEvent::Exposed; return true;
            case SDL_WINDOWEVENT_ENTER: ev.type = xOsWindowEvent::Entered; return true;
            case SDL_WINDOWEVENT_CLOSE: ev.type = xOsWindowEvent::CloseRequest; return true;
            default: break;
            }
            break;
        default: break;
        }
    }
    return false;
}

void xOsWindow::CaptureMouse(bool on)
{
    // Drivers without capture (offscreen) refuse; nothing is lost.
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void xOsWindow::ShowSystemCursor(bool on)
{
    // Shows or hides the system cursor, whichever image it currently uses.
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

bool xOsWindow::SetCursorImage(const uint8_t* rgba, int w, int h, int hotspotX, int hotspotY)
{
    if (!rgba || w < 1 || h < 1) return false;
    // The surface wraps rgba with a row pitch of w * 4 bytes and is freed once the cursor is made
    // from it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom((void*)rgba, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Cursor* c = SDL_CreateColorCursor(surface, hotspotX, hotspotY);
    SDL_FreeSurface(surface);
    if (!c) return false;
    SDL_Cursor* old = this->cursor;
    this->cursor = c;
    // If the old cursor was active, the new one takes over before the old one is freed. The new
    // cursor only becomes active here in that case or through UseCursorImage.
    if (old) {
        if (SDL_GetCursor() == old) SDL_SetCursor(c);
        SDL_FreeCursor(old);
    }
    return true;
}

void xOsWindow::UseCursorImage(bool on)
{
    // Falls back to the default cursor when turned off or when no custom image has been set.
    SDL_Cursor* c = (on && this->cursor) ? this->cursor : SDL_GetDefaultCursor();
    if (c) SDL_SetCursor(c);
}

const char* xOsWindow::GetError() const
{
    return SDL_GetError();
}

bool xOsHasRealDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    // Drivers that put nothing on a screen count as no real display.
    return 0 != strcmp(driver, "offscreen") && 0 != strcmp(driver, "dummy") && 0 != strcmp(driver, "evdev");
}

int xOsDesktopBitsPerPixel()
{
    SDL_DisplayMode mode;
    // Only display 0 is asked. RGB565 gives 16, and any format of 24 bits or more gives 32; other
    // formats or a failed query give 0.
    if (0 != SDL_GetDesktopDisplayMode(0, &mode)) return 0;
    if (mode.format == SDL_PIXELFORMAT_RGB565) return 16;
    if (SDL_BITSPERPIXEL(mode.format) >= 24) return 32;
    return 0;
}

bool xOsShowWindowMessageBox(const char* caption, const char* text, bool isError)
{
    return 0 == SDL_ShowSimpleMessageBox(isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                                         caption ? caption : "", text ? text : "", 0);
}

bool xOsShowStartupMessageBox(const char* caption, const char* text, bool isError)
{
    // Pairs its own video start with a quit. No box is shown without a real display, and false is
    // returned then.
    if (0 != SDL_InitSubSystem(SDL_INIT_VIDEO)) return false;
    const bool shown = xOsHasRealDisplay() && xOsShowWindowMessageBox(caption, text, isError);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

void xOsMinimizeWindowById(int64_t id)
{
    // Looks up SDL window IDs; an unknown ID does nothing.
    SDL_Window* w = SDL_GetWindowFromID((uint32_t)id);
    if (w) SDL_MinimizeWindow(w);
}

void xOsRestoreWindowById(int64_t id)
{
    SDL_Window* w = SDL_GetWindowFromID((uint32_t)id);
    // Restores only a minimized window, leaving a maximized one as it is.
    if (w && (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(w);
}

void xOsRaiseWindowById(int64_t id)
{
    SDL_Window* w = SDL_GetWindowFromID((uint32_t)id);
    if (!w) return;
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
    SDL_RaiseWindow(w);
}

bool xOsIsWindowMinimizedById(int64_t id)
{
    SDL_Window* w = SDL_GetWindowFromID((uint32_t)id);
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED);
}

void xOsInjectKey(uint32_t windowId, int keySymbol, bool down, bool alt)
{
    // The inject functions push synthetic events onto SDL's queue, so they come back through
    // PollEvent like real input. For example, SDLK_a down gives KeyDown with key 39. Fields not
    // set stay zero from the memset, such as repeat.
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = keySymbol;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(keySymbol);
    e.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&e);
}

void xOsInjectText(uint32_t windowId, const char* utf8)
{
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    size_t n = strlen(utf8);
    // Copies at most the buffer's size minus one byte, so the memset zero still terminates the
    // text.
    if (n > sizeof(e.text.text) - 1) n = sizeof(e.text.text) - 1;
    memcpy(e.text.text, utf8, n);
    SDL_PushEvent(&e);
}

// Relative motion stays 0, so the resulting MouseMove has dx and dy of 0.
void xOsInjectMouseMove(uint32_t windowId, int x, int y)
{
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void xOsInjectMouseMotion(uint32_t windowId, int x, int y, int dx, int dy)
{
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

void xOsInjectWheel(uint32_t windowId, int notches)
{
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId;
    e.wheel.y = notches;
    // Normal direction makes PollEvent pass the notches through unchanged.
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void xOsInjectButton(uint32_t windowId, int button, bool down, int x, int y)
{
    static const Uint8 buttons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    // Engine indices 0..2 map through the table because SDL numbers right 3 and middle 2. Others
    // become button + 1: 3 gives SDL_BUTTON_X1 and 4 gives X2, which ButtonIndex maps back to 3
    // and 4.
    e.button.button = (button >= 0 && button < 3) ? buttons[button] : (Uint8)(button + 1);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void xOsInjectClose(uint32_t windowId)
{
    // Sent as a window close event, which PollEvent reports as CloseRequest.
    xOsInjectWindowEvent(windowId, xOsWindowEvent::CloseRequest);
}

void xOsInjectWindowEvent(uint32_t windowId, xOsWindowEvent::Type type)
{
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    // Only types with an SDL window-event counterpart are pushed; any other type returns without
    // pushing.
    switch (type) {
    case xOsWindowEvent::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case xOsWindowEvent::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case xOsWindowEvent::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case xOsWindowEvent::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case xOsWindowEvent::Exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
    case xOsWindowEvent::Entered: e.window.event = SDL_WINDOWEVENT_ENTER; break;
    case xOsWindowEvent::CloseRequest: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    default: return;
    }
    SDL_PushEvent(&e);
}
