#ifndef XARCHIVEWINDOW_H
#define XARCHIVEWINDOW_H
//------------------------------------------------------------------------------
//  xArchiveWindow (class "xarchivewindow"): lists the names of the archived
//  event messages of the running game, as they stood when the window was
//  shown, and opens the event window of the selected one ("Anzeigen").
//  Its texts are fixed German texts.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xGuiTextView;
class ArchiveManager;

class xArchiveWindow : public xGuiClientWindow {
public:
    xArchiveWindow();
    virtual ~xArchiveWindow();

    virtual void OnShow();
    virtual void OnHide();

    // What the "Anzeigen" button does: opens the event window of the
    // selected name; nothing when no line is selected.
    void ShowSelected();
    // The list while shown, else null.
    xGuiTextView* GetTextView() const { return this->refTextView.get_unsafe(); }

private:
    // The game's archive, or null without a running game.
    ArchiveManager* Archive();

    xAutoRef<xRoot> refArchive;
    xRef<xGuiTextView> refTextView;
};

#endif
