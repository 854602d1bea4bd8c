#ifndef X_GUITABBEDLAYOUT_H
#define X_GUITABBEDLAYOUT_H
//------------------------------------------------------------------------------
//  xGuiTabbedLayout (class "xguitabbedlayout"): a form layout with a row of
//  tab buttons "TabButton<i>" along its top and one child form
//  "ChildForm<i>" per tab below them. Only the active tab's form is shown;
//  the action of a tab button switches to its tab. The tabs stay when the
//  layout is hidden; SetNumTabs replaces them all.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "kernel/xref.h"
#include "util/xarray.h"

class xGuiCheckButton;

class xGuiTabbedLayout : public xGuiFormLayout {
public:
    xGuiTabbedLayout();
    virtual ~xGuiTabbedLayout();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    // Replaces the tabs by n fresh ones (n > 0); an active tab beyond them
    // moves to the last one.
    virtual void SetNumTabs(int n);

    int GetNumTabs() const { return this->tabs.Size(); }
    // Shows tab i, also while the layout is hidden.
    void SetActiveTab(int i);
    int GetActiveTab() const { return this->activeTab; }
    xGuiCheckButton* GetTabButtonAt(int i) const;
    xGuiFormLayout* GetChildLayoutAt(int i) const;
    void ShowActiveTab();
    void ClearTabs();

private:
    struct Tab {
        xRef<xGuiCheckButton> refTabButton;
        xRef<xGuiFormLayout> refChildLayout;
    };
    xArray<Tab> tabs;
    int activeTab;
};

#endif
