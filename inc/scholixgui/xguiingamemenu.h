#ifndef XGUIINGAMEMENU_H
#define XGUIINGAMEMENU_H
//------------------------------------------------------------------------------
//  xGuiIngameMenu (class "xguiingamemenu"): the full-screen modal menu over
//  a running game, opened by Escape or the control bar's menu button. It
//  pauses the game while it is open (again every frame, should anything
//  resume it) and offers six large buttons: continue (also Escape), new
//  game, load, save, options and exit. Continue lets the game run again
//  unless it was paused before the menu opened; the other buttons open a
//  confirmation box, a dialog or the options window above the menu. While
//  the menu fades out, continue and Escape do nothing more. Its shade dims
//  everything behind it but the ticker's lines, which are drawn again on
//  top of it: they say why a key did nothing while the menu is open.
//
//  It needs the skin to build its buttons: without one it refuses to show.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xGuiIngameMenu : public xGuiClientWindow {
public:
    xGuiIngameMenu();
    virtual ~xGuiIngameMenu();

    virtual bool Render();
    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void OnEvent(const xGuiEvent& event);
    virtual bool CanShow(xString& why) const;

    // Whether the game was paused already when the menu was shown.
    bool GetWasPaused() const { return this->wasPaused; }

private:
    // "continue game": only while the menu is not closing.
    void Continue();
    xGuiTextButton* NewButton(const char* name, const char* localeId, const vector2& size);

    xRef<xGuiTextButton> refResumeButton;
    xRef<xGuiTextButton> refNewGameButton;
    xRef<xGuiTextButton> refLoadButton;
    xRef<xGuiTextButton> refSaveButton;
    xRef<xGuiTextButton> refOptionsButton;
    xRef<xGuiTextButton> refQuitButton;
    bool wasPaused;
};

#endif
