#ifndef XNEWGAMEMESSAGEBOX_H
#define XNEWGAMEMESSAGEBOX_H
//------------------------------------------------------------------------------
//  xNewGameMessageBox (class "xnewgamemessagebox"): asks whether to give up
//  the running game for a new one. OK requests the new-game state, stops
//  every sound and closes the menu that opened the box (SetMenuWindow);
//  Cancel and Escape close only the box.
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"
#include "kernel/xref.h"

class xNewGameMessageBox : public xGuiMessageBox {
public:
    xNewGameMessageBox();
    virtual ~xNewGameMessageBox();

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
