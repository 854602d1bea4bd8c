#ifndef X_WINDOWHANDLER_H
#define X_WINDOWHANDLER_H
//------------------------------------------------------------------------------
//  The application window as the graphics server owns it.
//
//  xWindowHandler keeps what does not depend on the window system: the
//  display mode and the window's state. xSdlWindowHandler adds the window
//  itself: it is created hidden (the state of a window without a device),
//  shown at device open (windowed: a resizable window at x, y; full-screen:
//  covering the desktop), hidden again at device close, and runs the one
//  event pump of the program, turning window events into input events for
//  the input server and into the callbacks below.
//
//  Child windows do not exist here: a child window type is shown as a
//  window and the parent window is always none.
//
//  Mouse positions are mapped back through the present's scaling: absolute
//  positions are display-mode pixels (clamped to the display), relative
//  ones those divided by the display size.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "gfx2/xdisplaymode2.h"
#include "platform/display/xoswindow.h"

class xRawInputSink;

class xInputServer;
class xInputEvent;

class xWindowHandler {
public:
    xWindowHandler();
    virtual ~xWindowHandler();

    bool IsWindowOpen() const { return this->windowOpen; }
    bool IsWindowMinimized() const { return this->windowMinimized; }
    bool IsQuitRequested() const { return this->quitRequested; }
    const xDisplayMode2& GetDisplayMode() const { return this->displayMode; }
    void SetDisplayMode(const xDisplayMode2& mode) { this->displayMode = mode; }

protected:
    xAutoRef<xInputServer> refInputServer;
    xDisplayMode2 displayMode;
    bool windowOpen;
    bool windowMinimized;
    bool quitRequested;
};

class xSdlWindowHandler : public xWindowHandler {
public:
    xSdlWindowHandler();
    virtual ~xSdlWindowHandler();

    // True when the pointer drawing was handled (the system cursor off).
    virtual bool OnSetCursor();
    virtual void OnPaint();
    virtual void OnToggleFullscreenWindowed();
    // Records the state and resets the input mappings.
    virtual void OnMinimized(bool minimized);
    // Whether the window may close.
    virtual bool OnCloseRequest();

    // Creates the hidden window and publishes its id as "/sys/env/hwnd";
    // false (with the reason in the log) when there is no window system.
    bool OpenWindow();
    void CloseWindow();
    // First step of opening the device.
    void ApplyWindowStyle();
    // Last step of opening the device: title, icon, shows and places the
    // window.
    void RestoreWindow();
    // Last step of closing the device.
    void MinimizeWindow();
    // Pumps the waiting events; false once the window asked to quit.
    bool HandleMessages();

    xOsWindow& GetWindow() { return this->window; }
    const xOsWindow& GetWindow() const { return this->window; }
    uint32_t GetWindowId() const { return this->window.GetId(); }
    int64_t GetParentHwnd() const { return 0; }
    // A window position mapped to display pixels and 0..1.
    void MapMousePosition(int wx, int wy, int& absX, int& absY, float& relX, float& relY) const;

protected:
    void HandleEvent(const xOsWindowEvent& ev);
    xRawInputSink* RawSink();
    // Links a new event of the input server, when there is one.
    xInputEvent* PostEvent(int type, int deviceId, int code);
    void PostMouseEvent(int type, int button, int wx, int wy);
    void ResetInputMappings();
    void ReleaseCapture();
    void SetIcon();

    xOsWindow window;
    int buttonsDown;
    // The Return of an Alt+Return is consumed, its release too.
    bool swallowReturnUp;
    bool boxPlugged;
};

#endif
