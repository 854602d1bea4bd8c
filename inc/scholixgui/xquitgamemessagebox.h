#ifndef XQUITGAMEMESSAGEBOX_H
#define XQUITGAMEMESSAGEBOX_H
//------------------------------------------------------------------------------
//  xQuitGameMessageBox (class "xquitgamemessagebox"): asks whether to
//  leave the running game. OK requests the analysis state and closes the
//  menu that opened the box (SetMenuWindow); Cancel and Escape close only
//  the box.
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"
#include "kernel/xref.h"

class xQuitGameMessageBox : public xGuiMessageBox {
public:
    xQuitGameMessageBox();
    virtual ~xQuitGameMessageBox();

    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnOk();

    // The menu that opened the box; OK closes it too.
    void SetMenuWindow(xGuiWindow* w) { this->refMenuWindow = w; }
    xGuiWindow* GetMenuWindow() const { return this->refMenuWindow.get_unsafe(); }

private:
    xRef<xGuiWindow> refMenuWindow;
};

#endif
