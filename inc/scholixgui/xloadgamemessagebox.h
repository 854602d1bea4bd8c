#ifndef XLOADGAMEMESSAGEBOX_H
#define XLOADGAMEMESSAGEBOX_H
//------------------------------------------------------------------------------
//  xLoadGameMessageBox (class "xloadgamemessagebox"): asks whether to give
//  up the running game for a saved one. OK opens the load dialog at
//  (0.285, 0.25) over the menu, which stays open; Cancel and Escape close
//  only the box.
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"

class xLoadGameMessageBox : public xGuiMessageBox {
public:
    xLoadGameMessageBox();
    virtual ~xLoadGameMessageBox();

    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnOk();
};

#endif
