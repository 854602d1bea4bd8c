#ifndef X_GUIWINDOW_H
#define X_GUIWINDOW_H
//------------------------------------------------------------------------------
//  xGuiWindow (class "xguiwindow"): a widget that holds other windows as
//  children in z-order: the last shown child window that is not closing
//  is the top-most one and holds the focus. A new window is hidden. Close
//  starts the fade-out (time-server time); once it ran, OnFrame marks the
//  window dismissed, and the GUI server's next Trigger hides and releases
//  it. A closing window is still drawn while it fades, but takes no input
//  from the moment it closes: the key pressed and the click made just
//  after it closed belong to the window below. A modal top-most window
//  swallows presses outside it.
//
//  Releases and right presses go to the top-most child window, keys to
//  the front-most one that takes keys (a window that only shows something
//  while play goes on, as a narrator does, lets them pass to the window
//  behind it); a press on a window behind brings it to the front first.
//  An Escape key nobody handled runs the escape command of the deepest
//  window that has one. A window draws with the skin's active colour while
//  focused (or as the root window), else the inactive one (white without a
//  skin), and fades in after it is shown and out after Close.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "mathlib/vector.h"
#include <cstdint>

class xGuiWindow : public xGuiWidget {
public:
    xGuiWindow();
    virtual ~xGuiWindow();

    // The input server's key code of the Escape key.
    enum { EscapeKey = 12 };

    virtual bool Render();
    virtual bool OnButtonDown(const vector2& pos);
    virtual bool OnButtonUp(const vector2& pos);
    virtual bool OnRButtonDown(const vector2& pos);
    virtual bool OnRButtonUp(const vector2& pos);
    virtual void OnChar(uchar character);
    virtual bool OnKeyDown(int keyCode);
    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnFrame();
    // Moves a child window to the end of the child list (in front) and
    // gives it the focus; a background window is left where it is.
    virtual void SetFocusWindow(xGuiWindow* window);
    // The last child that is a shown window not closing, or null. The
    // answer is kept and checked against the kernel's count of children
    // that left and the count of Show, Hide and Close calls; while both
    // stand still, only the children added at either end since are looked
    // at, so that making many hidden windows in a row costs linear time.
    virtual xGuiWindow* GetTopMostWindow();
    // Gives the top-most child window the focus if it lacks it.
    void FocusTopMost();
    // Whether keys that reach the window's parent may go to it while it
    // is in front; false lets them pass to the window behind it.
    virtual bool TakesKeys() const { return true; }
    // The child window that keys go to: the last one that takes input and
    // takes keys, or null.
    xGuiWindow* GetKeyWindow();
    // Whether keys that reach the parent window go to this one.
    bool HasKeys();
    // How many children all GetTopMostWindow calls have looked at so far.
    static uint64_t GetTopMostSteps() { return topMostSteps; }

    // Starts the fade-out; a second call does not restart it.
    void Close();
    bool IsClosing() const { return this->closing; }
    // Shown and not closing: a window that can be the top-most one.
    bool TakesInput() const { return this->IsShown() && !this->closing; }
    double GetCloseTime() const { return this->closeTime; }
    void SetModal(bool b) { this->modal = b; }
    bool IsModal() const { return this->modal; }
    void SetDismissed(bool b) { this->dismissed = b; }
    bool IsDismissed() const { return this->dismissed; }
    void SetEscapeCommand(const char* cmd);
    const char* GetEscapeCommand() const { return this->escapeCommand.Get(); }
    bool IsFadeInPending() const { return this->fadeInPending; }
    void SetFadeTimes(double in, double out)
    {
        this->fadeInTime = in;
        this->fadeOutTime = out;
    }
    // The colour of the last Render, fade included.
    const vector4& GetWindowColor() const { return this->windowColor; }
    // The colour the next Render draws with: the skin's active or inactive
    // window colour times the fade.
    vector4 ComputeWindowColor() const;
    // Whether the window's brush covers its whole rectangle with opaque
    // pixels (the window says so of itself); drawn at full alpha, nothing
    // below it shows.
    void SetOpaque(bool b) { this->opaque = b; }
    bool IsOpaque() const { return this->opaque; }

protected:
    // Marks the window closing as of `when`: a close time of 0 lets the
    // next OnFrame dismiss it without a fade.
    void SetClosing(bool b, double when);

    double fadeInTime;
    double fadeOutTime;

private:
    // The last shown window not closing from `from` back to `stop` (not
    // included).
    static xGuiWindow* LastShownWindow(xRoot* from, const xRoot* stop);
    // Keeps `top` as the answer for the children as they are now.
    void KeepTopMost(xGuiWindow* top);

    static uint64_t topMostSteps;
    // The kept answer of GetTopMostWindow, the first and last child and
    // the counts when it was found; valid only while topHead is set.
    xGuiWindow* topMost;
    xRoot* topHead;
    xRoot* topTail;
    uint topUnlinks;
    uint topShownChanges;
    xString escapeCommand;
    bool modal;
    bool opaque;
    bool dismissed;
    bool closing;
    bool fadeInPending;
    double openTime;
    double closeTime;
    vector4 windowColor;
    // The GUI server's count of left presses when the window was last shown.
    uint shownAtPress = 0;
};

#endif
