#ifndef XSCHOLIXSUBMITHISCOREWINDOW_H
#define XSCHOLIXSUBMITHISCOREWINDOW_H
//------------------------------------------------------------------------------
//  xScholixSubmitHiscoreWindow (class "xscholixsubmithiscorewindow"): the
//  login window that, once logged in, uploads one entry of the highscore
//  table and marks it uploaded. The application server sets the entry
//  before it shows the window.
//------------------------------------------------------------------------------
#include "scholix/flow/appwindows.h"
#include "scholixgui/xscholixhttplogin.h"

class xScholixSubmitHiscoreWindow : public xScholixHttpLogin, public SubmitHiscoreView {
public:
    xScholixSubmitHiscoreWindow();
    virtual ~xScholixSubmitHiscoreWindow();

    virtual bool Login(const xString& user, const xString& password);
    virtual void SetEntryIndex(int index) { this->hiscoreIndex = index; }
    int GetEntryIndex() const { return this->hiscoreIndex; }

private:
    int hiscoreIndex;
};

#endif
