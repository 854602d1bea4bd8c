#ifndef X_GUICONTEXTMENU_H
#define X_GUICONTEXTMENU_H
//------------------------------------------------------------------------------
//  xGuiContextMenu (class "xguicontextmenu"): a frameless, modal popup
//  list of text entries opened at the mouse. Releasing the right mouse
//  button over an entry chooses it (GetSelectedIndex, MenuEntrySelected);
//  every right release closes the menu.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xGuiTextButton;

class xGuiContextMenu : public xGuiClientWindow {
public:
    xGuiContextMenu();
    virtual ~xGuiContextMenu();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    void AddEntry(const char* text);
    int GetNumEntries() const { return this->entries.Size(); }
    int GetSelectedIndex() const { return this->selectedIndex; }
    // The button of entry i while shown.
    xGuiTextButton* GetEntryButton(int i) const;

private:
    xArray<xString> entries;
    xArray<xRef<xGuiTextButton>> refButtons;
    int selectedIndex;
};

#endif
