#ifndef XENDLEVELMESSAGEBOX_H
#define XENDLEVELMESSAGEBOX_H
//------------------------------------------------------------------------------
//  xEndLevelMessageBox (class "xendlevelmessagebox"): the modal box that the
//  end-level action opens once the score is frozen. It pauses the game
//  while it shows (unless the game was paused already). OK leaves the
//  level: the application enters its analysis state at the next frame and
//  every sound stops. Cancel and Escape play on: the game resumes as the
//  box closes, not when its fade-out ends.
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"

class xEndLevelMessageBox : public xGuiMessageBox {
public:
    xEndLevelMessageBox();
    virtual ~xEndLevelMessageBox();

    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnOk();
    virtual void OnCancel();

    bool GetWasPaused() const { return this->wasPaused; }

private:
    // Resumes the game once, if this box paused it.
    void ReleasePause();

    bool wasPaused;
    bool holdsPause;
};

#endif
