#ifndef X_GUICONSOLEWINDOW_H
#define X_GUICONSOLEWINDOW_H
//------------------------------------------------------------------------------
//  xGuiConsoleWindow (class "xguiconsolewindow"), "Shell": a client window
//  filled by a script command line (xguicmdentry "CmdEntry"), which runs
//  typed lines through the script server and shows the log. Headless (no
//  skin) it shows and hides with no command line.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguicmdentry.h"
#include "kernel/xref.h"

class xGuiConsoleWindow : public xGuiClientWindow {
public:
    xGuiConsoleWindow();
    virtual ~xGuiConsoleWindow();
    virtual void OnShow();
    virtual void OnHide();

    // While shown (null otherwise or headless).
    xGuiCmdEntry* GetCmdEntry() const { return this->refCmdEntry.get_unsafe(); }

private:
    xRef<xGuiCmdEntry> refCmdEntry;
};

#endif
