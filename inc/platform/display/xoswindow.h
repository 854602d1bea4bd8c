#ifndef XOS_WINDOW_H
#define XOS_WINDOW_H
//------------------------------------------------------------------------------
//  The application window: one window with an OpenGL 3.3 core context,
//  created hidden, and the one event queue of the program turned into
//  window events the engine understands.
//
//  Keys arrive as engine key codes (the input server's key-name table:
//  "bs" 4 ... "scroll" 109), translated from the layout's key symbols, so
//  letters follow the keyboard layout. Text arrives as UTF-8.
//
//  Tests put events into the queue with the xOsInject* functions; they go
//  the same way as the events of a real display.
//------------------------------------------------------------------------------
#include <cstdint>
#include <vector>

struct xOsWindowEvent {
    enum Type {
        None = 0,
        KeyDown,
        KeyUp,
        Text,
        MouseMove,
        ButtonDown,
        ButtonUp,
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Exposed,
        Entered,
        CloseRequest,
        // Raw device input, as the input back end reads it beside the
        // window's own mouse and keys.
        Wheel,
        JoyAxis,
        JoyButtonDown,
        JoyButtonUp,
        JoyHat,
    };
    Type type = None;
    // KeyDown, KeyUp: engine key code (0 for keys without one), whether an
    // Alt key was held, whether the key repeats.
    int key = 0;
    bool alt = false;
    bool repeat = false;
    // MouseMove, ButtonDown, ButtonUp: window position in window units.
    int x = 0;
    int y = 0;
    // MouseMove: the motion since the last one (accelerated pixels).
    int dx = 0;
    int dy = 0;
    // ButtonDown, ButtonUp: 0 left, 1 right, 2 middle, 3 and 4 the side
    // buttons, -1 any other.
    int button = -1;
    // Wheel: notches, positive away from the user.
    int wheel = 0;
    // JoyAxis, JoyButtonDown, JoyButtonUp, JoyHat: the joystick's instance
    // id (xOsJoystickInfo) and the axis, button or hat index.
    int joystick = -1;
    int index = 0;
    // JoyAxis: the value in -32768..32767 after dead zone and saturation;
    // JoyHat: hundredths of degrees clockwise from north, -1 centred.
    int value = 0;
    // Text: UTF-8, zero-terminated.
    char text[32] = {0};
};

// The engine key code of a key symbol of the window system (0: none).
int xOsTranslateKey(int keySymbol);

// A rectangle of window pixels.
struct xOsRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Where an image of w x h is shown in a window of winW x winH: scaled as
// large as it fits with its aspect kept, centred (black bars around it).
xOsRect xOsFitRect(int w, int h, int winW, int winH);

class xOsWindow {
public:
    xOsWindow();
    ~xOsWindow();

    // Starts the video system and creates the hidden window; false with a
    // message (GetError) when either fails.
    bool Create(const char* title);
    void Destroy();
    bool IsCreated() const { return 0 != this->window; }
    // The window's id: the handle the engine publishes.
    uint32_t GetId() const;

    void SetTitle(const char* utf8Title);
    // Sets the window icon from the bytes of a BMP file; false when they do
    // not hold one.
    bool SetIconFromBmp(const void* data, int size);
    // Shows the window as a resizable window of w x h at x, y, optionally
    // above all others.
    void ShowWindowed(int x, int y, int w, int h, bool topmost);
    // Shows the window covering the desktop.
    void ShowFullscreen();
    // Back to the hidden state of a window without a device.
    void Hide();
    bool IsShown() const { return this->shown; }
    void Minimize();
    // Size in window units (mouse positions) and in pixels (drawing).
    void GetSize(int& w, int& h) const;
    void GetDrawableSize(int& w, int& h) const;
    // The size of the framebuffer that the context draws into: the
    // drawable's, except with SDL's offscreen driver, whose surface keeps
    // the size that the window was made with.
    void GetSurfaceSize(int& w, int& h) const;
    // Where the frame that the last swap showed can be read: in the back
    // buffer still (the offscreen driver's surface, whose swap does
    // nothing), from the window system (x11: what the window shows, as a
    // screenshot of the screen would have it), or nowhere.
    enum ShownPixels { ShownNowhere, ShownInBackBuffer, ShownByWindowSystem };
    ShownPixels GetShownPixels() const;
    // What the window shows of its top left w x h, as 8-bit RGBA, top row
    // first; false where the window system cannot give it (another video
    // driver, a window not shown).
    bool ReadShownPixels(int w, int h, std::vector<uint8_t>& rgba) const;
    void SetResizable(bool b);

    // The OpenGL context of the window; at most one at a time.
    bool CreateContext();
    void DestroyContext();
    bool HasContext() const { return 0 != this->context; }
    void SetSwapInterval(int interval);
    void Swap();

    // Takes the next waiting event of this window; false when none waits.
    bool PollEvent(xOsWindowEvent& ev);
    // Keeps the mouse while a button is held outside the window.
    void CaptureMouse(bool on);
    // The system's arrow over the window.
    void ShowSystemCursor(bool on);
    // Makes a colour cursor from RGBA pixels (top row first) with its
    // hotspot; false when the window system refuses it.
    bool SetCursorImage(const uint8_t* rgba, int w, int h, int hotspotX, int hotspotY);
    // Shows the colour cursor (when one was made) or the system's arrow.
    void UseCursorImage(bool on);

    const char* GetError() const;

private:
    struct SDL_Window* window;
    void* context;
    struct SDL_Cursor* cursor;
    bool shown;
    bool videoStarted;
};

// True when windows appear on a real screen (not the offscreen or dummy
// drivers of headless runs).
bool xOsHasRealDisplay();
// The bits per pixel and the pixel layout of the desktop: 32 for a true
// colour desktop, 16 for 5-6-5, 0 when unknown.
int xOsDesktopBitsPerPixel();
// Shows a message box over the window system (UTF-8 texts); false where
// none could be shown.
bool xOsShowWindowMessageBox(const char* caption, const char* text, bool isError);
// The same before any window exists (a failure found at start): shown only
// where the video system starts on a real screen; false where nothing was
// shown (no display, or the offscreen driver of headless runs).
bool xOsShowStartupMessageBox(const char* caption, const char* text, bool isError);
// Minimises the window with the given id.
void xOsMinimizeWindowById(int64_t id);
// Restores the window with the given id when it is minimised.
void xOsRestoreWindowById(int64_t id);
// Restores the window with the given id when it is minimised and brings it
// to the front.
void xOsRaiseWindowById(int64_t id);
// Whether the window with the given id is minimised.
bool xOsIsWindowMinimizedById(int64_t id);

// Test input: queue events for the window with the given id as the window
// system would deliver them. Key symbols are those of the window system.
void xOsInjectKey(uint32_t windowId, int keySymbol, bool down, bool alt);
void xOsInjectText(uint32_t windowId, const char* utf8);
void xOsInjectMouseMove(uint32_t windowId, int x, int y);
// A motion with its delta (dx, dy) to the position x, y.
void xOsInjectMouseMotion(uint32_t windowId, int x, int y, int dx, int dy);
// notches: positive away from the user.
void xOsInjectWheel(uint32_t windowId, int notches);
void xOsInjectButton(uint32_t windowId, int button, bool down, int x, int y);
void xOsInjectClose(uint32_t windowId);
void xOsInjectWindowEvent(uint32_t windowId, xOsWindowEvent::Type type);

#endif
