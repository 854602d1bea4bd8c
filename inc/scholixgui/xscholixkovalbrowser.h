#ifndef XSCHOLIXKOVALBROWSER_H
#define XSCHOLIXKOVALBROWSER_H
//------------------------------------------------------------------------------
//  xScholixKovalBrowser (class "xscholixkovalbrowser"): lists every event
//  of the running game that has a content page, as "<name>: ID=<page>",
//  and opens the selected line's page with "Load" when no page is open.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"

class xKovalServer;
class EventManager;

class xScholixKovalBrowser : public xGuiClientWindow {
public:
    xScholixKovalBrowser();
    virtual ~xScholixKovalBrowser();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    // Opens the page of the selected line; false when none opened.
    bool LoadSelected();

private:
    xAutoRef<xKovalServer> refKovalServer;
    xAutoRef<EventManager> refEventManager;
    xRef<xGuiTextView> refTextView;
    xRef<xGuiTextButton> refLoadButton;
};

#endif
