#ifndef XSCHOLIXPDAWINDOW_H
#define XSCHOLIXPDAWINDOW_H
//------------------------------------------------------------------------------
//  xScholixPdaWindow (class "xscholixpdawindow"): the player's hand-held
//  computer over the game. While one exists, narration waits. Its pages
//  come with the game windows; this version is the class the narration
//  looks for, with what the control bar sets before it shows it: the
//  screen position, and the archive mode in which it opens on a content
//  page (archiveTargetPage) and hands the page it came from (originPage)
//  back when it closes.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "mathlib/vector2.h"

class xScholixPdaWindow : public xGuiClientWindow {
public:
    xScholixPdaWindow();
    virtual ~xScholixPdaWindow();

    void SetPosition(const vector2& p) { this->position = p; }
    const vector2& GetPosition() const { return this->position; }
    void SetFadeInTime(double t) { this->fadeInTime = t; }
    double GetFadeInTime() const { return this->fadeInTime; }
    void SetOriginPage(int p) { this->originPage = p; }
    int GetOriginPage() const { return this->originPage; }
    void SetArchiveTargetPage(int p) { this->archiveTargetPage = p; }
    int GetArchiveTargetPage() const { return this->archiveTargetPage; }
    void SetArchiveMode(bool b) { this->archiveMode = b; }
    bool GetArchiveMode() const { return this->archiveMode; }

private:
    vector2 position;
    int originPage = -1;
    int archiveTargetPage = -1;
    bool archiveMode = false;
};

#endif
