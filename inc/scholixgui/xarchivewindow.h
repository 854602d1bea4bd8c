#ifndef XARCHIVEWINDOW_H
#define XARCHIVEWINDOW_H
//------------------------------------------------------------------------------
//  xArchiveWindow (class "xarchivewindow"): lists the names of the archived
//  event messages of the running game, as they stood when the window was
//  shown, and opens the event window of the selected one ("Anzeigen").
//  Its texts are fixed German texts. With a skin its form layout holds the
//  list "TextView" over the buttons "CloseButton" ("Schliessen") and
//  "LoadButton" ("Anzeigen"); headless it builds the list alone and
//  answers through ShowSelected.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xGuiTextView;
class xGuiTextButton;
class xGuiEvent;
class ArchiveManager;

class xArchiveWindow : public xGuiClientWindow {
public:
    xArchiveWindow();
    virtual ~xArchiveWindow();

    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnEvent(const xGuiEvent& event) override;

    // What the "Anzeigen" button does: opens the event window of the
    // selected name; nothing when no line is selected.
    void ShowSelected();
    // The list while shown, else null.
    xGuiTextView* GetTextView() const { return this->refTextView.get_unsafe(); }

private:
    // The game's archive, or null without a running game.
    ArchiveManager* Archive();
    xGuiTextButton* NewButton(const char* name, const char* text);
    void ReleaseContent();

    xAutoRef<xRoot> refArchive;
    xRef<xGuiTextView> refTextView;
    xRef<xGuiTextButton> refShowButton;
    xRef<xGuiTextButton> refCloseButton;
};

#endif
