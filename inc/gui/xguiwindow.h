#ifndef X_GUIWINDOW_H
#define X_GUIWINDOW_H
//------------------------------------------------------------------------------
//  xGuiWindow (class "xguiwindow"): a widget that holds other windows as
//  children in z-order: the last shown child window is the top-most one
//  and holds the focus. A new window is hidden. Close starts the fade-out
//  (time-server time); once it ran, OnFrame marks the window dismissed,
//  and the GUI server's next Trigger hides and releases it. A modal
//  top-most window swallows presses outside it.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "mathlib/vector.h"

class xGuiWindow : public xGuiWidget {
public:
    xGuiWindow();
    virtual ~xGuiWindow();

    virtual void OnShow();
    virtual void OnFrame();
    // Moves a child window to the end of the child list (in front) and
    // gives it the focus; a background window is left where it is.
    virtual void SetFocusWindow(xGuiWindow* window);
    // The last child that is a shown window, or null.
    virtual xGuiWindow* GetTopMostWindow();

    // Starts the fade-out; a second call does not restart it.
    void Close();
    bool IsClosing() const { return this->closing; }
    double GetCloseTime() const { return this->closeTime; }
    void SetModal(bool b) { this->modal = b; }
    bool IsModal() const { return this->modal; }
    void SetDismissed(bool b) { this->dismissed = b; }
    bool IsDismissed() const { return this->dismissed; }
    void SetEscapeCommand(const char* cmd);
    const char* GetEscapeCommand() const { return this->escapeCommand.Get(); }
    bool IsFadeInPending() const { return this->fadeInPending; }

protected:
    // Marks the window closing as of `when`: a close time of 0 lets the
    // next OnFrame dismiss it without a fade.
    void SetClosing(bool b, double when)
    {
        this->closing = b;
        this->closeTime = when;
    }

    double fadeInTime;
    double fadeOutTime;

private:
    xString escapeCommand;
    bool modal;
    bool dismissed;
    bool closing;
    bool fadeInPending;
    double closeTime;
};

#endif
