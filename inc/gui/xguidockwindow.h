#ifndef X_GUIDOCKWINDOW_H
#define X_GUIDOCKWINDOW_H
//------------------------------------------------------------------------------
//  xGuiDockWindow (class "xguidockwindow"): the developer tool bar, nine
//  icon buttons in a row at the bottom centre of the screen, one skin
//  "console_n" brush each in size. The first seven open a new window of a
//  developer class each click (the console, the texture and graphics
//  browsers, the scene control, watcher, system information and display
//  adjustment windows); "HideButton" switches between the system GUI and
//  the application's; "QuitButton" asks the script server to end the main
//  loop after this frame. A class that is not registered is logged and
//  nothing opens. No title bar, no moving, resizing or close button.
//
//  Headless (no skin) the client window builds no form: the dock then
//  shows and hides with no buttons.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"
#include "kernel/xscriptserver.h"

class xGuiDockWindow : public xGuiClientWindow {
public:
    enum Tool {
        ConsoleButton,
        TexBrowserButton,
        GfxBrowserButton,
        SceneControlButton,
        WatcherButton,
        SysInfoButton,
        AdjustDisplayButton,
        HideButton,
        QuitButton,
        NumButtons
    };

    xGuiDockWindow();
    virtual ~xGuiDockWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    // While shown (null otherwise or headless).
    xGuiButton* GetButton(int i) const { return this->refButtons[i].get_unsafe(); }
    // The window class a button opens; null for the hide and quit buttons.
    static const char* GetWindowClass(int i);

private:
    xAutoRef<xScriptServer> refScriptServer;
    xRef<xGuiButton> refButtons[NumButtons];
};

#endif
