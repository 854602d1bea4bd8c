#ifndef XFINISHGAMEMESSAGEBOX_H
#define XFINISHGAMEMESSAGEBOX_H
//------------------------------------------------------------------------------
//  xFinishGameMessageBox (class "xfinishgamemessagebox"): the box the
//  application shows over the paused game once the whole game is won. OK
//  ends the game (the analysis state follows at the next frame), Cancel
//  plays on; either way a paused game runs again. It has no Escape
//  handling of its own.
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"

class xFinishGameMessageBox : public xGuiMessageBox {
public:
    xFinishGameMessageBox();
    virtual ~xFinishGameMessageBox();

    virtual void OnShow();
    virtual void OnOk();
    virtual void OnCancel();
};

#endif
