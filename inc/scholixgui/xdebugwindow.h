#ifndef XDEBUGWINDOW_H
#define XDEBUGWINDOW_H
//------------------------------------------------------------------------------
//  xDebugWindow (class "xdebugwindow"): the developers' launcher of the
//  content-page browser and the graphics browser, with a close button.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xDebugWindow : public xGuiClientWindow {
public:
    xDebugWindow();
    virtual ~xDebugWindow();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

private:
    xRef<xGuiTextButton> refKovalButton;
    xRef<xGuiTextButton> refGraphicsButton;
    xRef<xGuiTextButton> refCloseButton;
};

#endif
