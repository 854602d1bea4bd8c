#ifndef X_GUIGRAPHICSBROWSERWINDOW_H
#define X_GUIGRAPHICSBROWSERWINDOW_H
//------------------------------------------------------------------------------
//  xGuiGraphicsBrowserWindow (class "xguigraphicsbrowserwindow"), "Graphics
//  Object Browser": a category browser over "proj:export/gfxlib" and the
//  buttons "Load" (empties the scene, adds the standard light, loads the
//  selected object file), "Append" (loads it beside what is there) and
//  "Reset Time". A double click on a file loads it. Loading goes through
//  the node list and restarts the clock; an empty selection loads nothing,
//  and so does a program without a node list (logged).
//------------------------------------------------------------------------------
#include "gui/xguicategorybrowser.h"
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xGuiGraphicsBrowserWindow : public xGuiClientWindow {
public:
    xGuiGraphicsBrowserWindow();
    virtual ~xGuiGraphicsBrowserWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    // Both false when nothing was loaded (an empty path, no node list).
    static bool LoadObject(const char* objPath);
    static bool AppendObject(const char* objPath);

    xGuiCategoryBrowser* GetCategoryBrowser() const { return this->refCatBrowser.get_unsafe(); }
    xGuiTextButton* GetLoadButton() const { return this->refLoadButton.get_unsafe(); }
    xGuiTextButton* GetAddButton() const { return this->refAddButton.get_unsafe(); }
    xGuiTextButton* GetTimeButton() const { return this->refTimeButton.get_unsafe(); }

private:
    xGuiTextButton* NewButton(const char* name, const char* text);

    xRef<xGuiCategoryBrowser> refCatBrowser;
    xRef<xGuiTextButton> refLoadButton;
    xRef<xGuiTextButton> refAddButton;
    xRef<xGuiTextButton> refTimeButton;
};

#endif
