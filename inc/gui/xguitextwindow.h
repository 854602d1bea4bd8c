#ifndef X_GUITEXTWINDOW_H
#define X_GUITEXTWINDOW_H
//------------------------------------------------------------------------------
//  xGuiTextWindow (class "xguitextwindow"): shows a text file in a text
//  view with a "Close" button, at (0.15, 0.15, 0.85, 0.85). The file is
//  read once each time the window is shown, so set its name first. Lines
//  are shown without their line end (LF or CR LF); a line longer than
//  1023 characters continues on the next row. Without a name the view
//  shows "No filename!", a file that cannot be opened "Could not open text
//  file '<name>'!". Headless (no skin) it shows and hides with no
//  content.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xGuiTextWindow : public xGuiClientWindow {
public:
    xGuiTextWindow();
    virtual ~xGuiTextWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    // Read at the next showing; a path with assigns ("home:...").
    void SetFileName(const char* name) { this->fileName = name ? name : ""; }
    const char* GetFileName() const { return this->fileName.Get(); }

    // While shown (null otherwise).
    xGuiTextView* GetTextView() const { return this->refTextView.get_unsafe(); }
    xGuiTextButton* GetCloseButton() const { return this->refCloseButton.get_unsafe(); }

private:
    void FillView();

    xString fileName;
    xRef<xGuiTextView> refTextView;
    xRef<xGuiTextButton> refCloseButton;
};

#endif
