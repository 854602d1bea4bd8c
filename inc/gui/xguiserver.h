#ifndef X_GUISERVER_H
#define X_GUISERVER_H
//------------------------------------------------------------------------------
//  xGuiServer (class "xguiserver", at "/sys/servers/gui"): owns the GUI:
//  the GUI root object below which every window lives, the current root
//  window, the GUI clock, the mouse position, the reference display size
//  and the colour everything drawn is modulated with.
//
//  The render path's GUI pass calls Render once per frame inside its scene
//  and shader pass; the application calls Trigger before. Without a root
//  window both do nothing, and Open leaves none set.
//
//  This version keeps that state and the root window switch; routing input
//  into the windows, drawing them, skins, fonts and tooltips come with the
//  GUI toolkit.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "mathlib/vector2.h"
#include "gui/xguiwidget.h"

class xGuiServer : public xRoot {
public:
    xGuiServer();
    virtual ~xGuiServer();
    static xGuiServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    // Routes the frame's input into the root window and runs its per-frame
    // work.
    virtual void Trigger();
    // Draws the visible windows with the graphics server's current settings.
    virtual void Render();

    // Creates the GUI root object when its path names none; no root window
    // afterwards.
    bool Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }

    void SetRootPath(const char* path);
    const char* GetRootPath() const;
    // The child of the GUI root of that name becomes the root window (shown
    // when it was hidden); null clears it. A name that names no child is
    // fatal; script callers check with FindRootWindow first.
    void SetRootWindow(const char* name);
    xGuiWidget* FindRootWindow(const char* name);
    // The current root window's name, or null.
    const char* GetRootWindow() const;
    xGuiWidget* GetRootWindowPointer() const { return this->refRootWindow.get_unsafe(); }

    void SetTime(double t) { this->time = t; }
    double GetTime() const { return this->time; }
    void SetDisplaySize(const vector2& size) { this->displaySize = size; }
    const vector2& GetDisplaySize() const { return this->displaySize; }
    // Screen space: 0..1 of the display, origin top left, y down.
    const vector2& GetMousePos() const { return this->curMousePos; }
    void SetGlobalColor(const vector4& c) { this->globalColor = c; }
    const vector4& GetGlobalColor() const { return this->globalColor; }
    double GetToolTipDelay() const { return this->toolTipDelay; }
    double GetToolTipFadeInTime() const { return this->toolTipFadeInTime; }
    // False while there is no root window: nothing of the GUI is shown.
    bool IsMouseOverGui() const;

private:
    static xGuiServer* Singleton;

    xAutoRef<xRoot> refGui;
    xRef<xGuiWidget> refRootWindow;
    bool isOpen;
    vector2 curMousePos;
    double time;
    vector4 globalColor;
    double toolTipFadeInTime;
    double toolTipDelay;
    vector2 displaySize;
};

#endif
