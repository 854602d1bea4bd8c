#ifndef X_GUIWIDGET_H
#define X_GUIWIDGET_H
//------------------------------------------------------------------------------
//  xGuiWidget (class "xguiwidget"): the base of every visible element of the
//  GUI. A widget's children in the hierarchy are its child widgets; the
//  order of the child list is the drawing order (the last child is in
//  front). Its rectangle (left, top, right, bottom) is relative to the
//  origin of its parent widget, in screen units (1 is the whole display
//  width or height); (0, 0, 1, 1) after construction.
//
//  A widget is shown by calling OnShow and then setting the shown flag
//  (Show), so inside OnShow it still reads as hidden; hiding likewise.
//
//  Input reaches the enabled children in child order; a widget posts its
//  GUI event before it passes the input on, except the left press, which
//  the children are offered first (front-most first), so ButtonDown events
//  arrive innermost first. Script command strings run on show, hide, every
//  frame, a left press inside and the widget's action, with the widget as
//  working object.
//
//  A script command or listener run from a child walk may release children
//  (a button whose command deletes its own window): every call from a
//  parent into a child holds a count on the child (xGuiHold), the walks
//  hold one on the next child too, and a next child released during the
//  call ends the walk.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector2.h"
#include "util/xstring.h"
#include "gui/xguibrush.h"

// A rectangle in GUI screen units.
struct xGuiRect {
    xGuiRect() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
    xGuiRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    float Width() const { return this->right - this->left; }
    float Height() const { return this->bottom - this->top; }

    float left, top, right, bottom;
};

struct xGuiEvent;

// Holds a count on an object for a scope. A parent calling into a child
// holds it: a command run inside may release the child (or its window),
// and since a subtree goes down with its parent whatever the counts, only
// a count on every object of the call chain keeps the chain alive until
// the calls return.
class xGuiHold {
public:
    explicit xGuiHold(xRoot* o) : obj(o)
    {
        if (this->obj) this->obj->AddRef();
    }
    ~xGuiHold()
    {
        if (this->obj) this->obj->Release();
    }
    xGuiHold(const xGuiHold&) = delete;
    xGuiHold& operator=(const xGuiHold&) = delete;

private:
    xRoot* obj;
};

// Releases a part a widget built for itself (a client window's title bar,
// a slider's knob, a group's labels). A part that a call in progress still
// holds lives on until that call returns, but leaves its owner at once, so
// that a new showing builds a fresh one under the same name.
template <class T> void xGuiReleasePart(xRef<T>& ref)
{
    T* part = ref.get_unsafe();
    if (!part) return;
    if (!part->Release()) {
        part->Remove();
        ref.Invalidate();
    }
    x_assert(!ref.isvalid());
}

class xGuiWidget : public xRoot {
public:
    xGuiWidget();
    virtual ~xGuiWidget();

    // Hidden: false; else the children's Render, first to last.
    virtual bool Render();
    virtual bool OnMouseMoved(const vector2& pos);
    // A left press: offered to the enabled children front-most first (the
    // first that takes it stops the offer); inside the widget it posts
    // ButtonDown, runs the button-down command and calls OnDoubleClick when
    // the previous press lies 0 < dt < 0.2 s of GUI time back. Returns
    // whether a child took it.
    virtual bool OnButtonDown(const vector2& pos);
    virtual bool OnButtonUp(const vector2& pos);
    virtual bool OnRButtonDown(const vector2& pos);
    virtual bool OnRButtonUp(const vector2& pos);
    virtual void OnDoubleClick(const vector2& pos);
    virtual void OnChar(uchar character);
    virtual bool OnKeyDown(int keyCode);
    virtual bool OnKeyUp(int keyCode);
    // Runs the show command, posts Show, then OnShow of every child whose
    // shown flag is set.
    virtual void OnShow();
    // Runs the hide command, then OnHide of every child whose shown flag is
    // set.
    virtual void OnHide();
    // False, with the reason, when OnShow would break a caller contract
    // (a composite widget that lacks what it builds from); a script line
    // that shows such a widget, or a window holding one, fails instead.
    virtual bool CanShow(xString& why) const
    {
        (void)why;
        return true;
    }
    // Once per frame while shown: the tooltip's hover time, ends a blinking
    // that ran its time, the frame command, then the children's OnFrame.
    virtual void OnFrame();
    // Runs the command, posts Action.
    virtual void OnAction();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void SetRect(const xGuiRect& r) { this->rect = r; }
    // A GUI event of any widget; listeners override it.
    virtual void OnEvent(const xGuiEvent& event);
    virtual void OnObtainFocus();
    virtual void OnLoseFocus();
    // Whether a screen position lies in the shown widget, less the border
    // on each side, bounds included.
    virtual bool Inside(const vector2& pos) const;
    // A rectangle of this widget's space moved by the origins of this
    // widget and of every ancestor that is a widget.
    virtual xGuiRect LocalToScreenRect(const xGuiRect& r) const;
    // The rectangle plus the origins of every ancestor up to the first that
    // is not a widget.
    virtual xGuiRect GetScreenSpaceRect() const;
    const xGuiRect& GetRect() const { return this->rect; }
    void SetBorder(const vector2& b) { this->border = b; }
    const vector2& GetBorder() const { return this->border; }

    void Show()
    {
        this->OnShow();
        this->shown = true;
        shownChanges++;
    }
    void Hide()
    {
        this->OnHide();
        this->shown = false;
        shownChanges++;
    }
    bool IsShown() const { return this->shown; }
    // Rises with every Show and Hide of any widget (and every window's
    // close): a window's cached top-most child stays valid only while it
    // stands still.
    static uint GetShownChanges() { return shownChanges; }
    void Enable()
    {
        this->enabled = true;
        this->OnEnable();
    }
    void Disable()
    {
        this->enabled = false;
        this->OnDisable();
    }
    bool IsEnabled() const { return this->enabled; }
    bool HasFocus() const { return this->hasFocus; }
    // A background window stays behind its siblings, takes no focus and
    // does not count for the GUI server's mouse-over test.
    void SetBackground(bool b) { this->background = b; }
    bool IsBackground() const { return this->background; }

    void SetSticky(bool b) { this->sticky = b; }
    bool IsSticky() const { return this->sticky; }

    void SetCommand(const char* cmd);
    const char* GetCommand() const { return this->command.Get(); }
    void SetShowCommand(const char* cmd);
    const char* GetShowCommand() const { return this->showCommand.Get(); }
    void SetHideCommand(const char* cmd);
    const char* GetHideCommand() const { return this->hideCommand.Get(); }
    void SetFrameCommand(const char* cmd);
    const char* GetFrameCommand() const { return this->frameCommand.Get(); }
    void SetButtonDownCommand(const char* cmd);
    const char* GetButtonDownCommand() const { return this->buttonDownCommand.Get(); }
    // Shown by the GUI server once the mouse rested inside for its tooltip
    // delay (time-server time); empty means none.
    void SetTooltip(const char* text);
    const char* GetTooltip() const { return this->tooltip.Get(); }

    // Lets the widget blink for `seconds` of GUI time (0: until switched
    // off).
    void SetBlinking(bool on, double seconds);
    bool GetBlinking() const { return this->blinking; }
    double GetBlinkDuration() const { return this->blinkDuration; }

    void SetDefaultBrush(const char* name);
    const char* GetDefaultBrush() const { return this->defaultBrush.GetName(); }
    void SetPressedBrush(const char* name);
    const char* GetPressedBrush() const { return this->pressedBrush.GetName(); }
    void SetHighlightBrush(const char* name);
    const char* GetHighlightBrush() const { return this->highlightBrush.GetName(); }
    void SetDisabledBrush(const char* name);
    const char* GetDisabledBrush() const { return this->disabledBrush.GetName(); }
    // The state brushes themselves, for drawing.
    xGuiBrush& DefaultBrush() { return this->defaultBrush; }
    xGuiBrush& PressedBrush() { return this->pressedBrush; }
    xGuiBrush& HighlightBrush() { return this->highlightBrush; }
    xGuiBrush& DisabledBrush() { return this->disabledBrush; }
    // In the lit half of a blink period: blinking and fmod(GUI time, 1)
    // above `threshold` (0.5 for brushes, 0.3 for text).
    bool InBlinkLight(double threshold) const;

    void SetMinSize(const vector2& s) { this->minSize = s; }
    const vector2& GetMinSize() const { return this->minSize; }
    void SetMaxSize(const vector2& s) { this->maxSize = s; }
    const vector2& GetMaxSize() const { return this->maxSize; }

    // This widget when it is a window, else the nearest ancestor that is
    // one; null when there is none.
    xGuiWidget* GetOwnerWindow();

protected:
    // Calls f on every child widget, first to last (or last to first),
    // until f returns true; returns whether one did. See the class comment
    // for why references are held.
    template <class F> bool WalkChildren(bool backwards, F f);
    // Posts a GUI event about this widget when there is a GUI server.
    void Post(int type);
    // Runs a command string with this widget as working object.
    void RunCmd(const xString& cmd);

    // The children that are widgets, in child order.
    static xGuiWidget* FirstWidget(xRoot* first);
    static xGuiWidget* LastWidget(xRoot* last);
    static bool IsWidget(const xRoot* o);
    static bool IsWindow(const xRoot* o);

protected:
    // Changed only through Show and Hide (or in a constructor, before the
    // widget has a parent), so that shownChanges sees every change.
    bool shown;
    static uint shownChanges;

private:
    xString command;
    xString showCommand;
    xString hideCommand;
    xString frameCommand;
    xString buttonDownCommand;
    xString tooltip;
    double lastButtonDownTime;
    double toolTipHoverStart;
    bool sticky;
    bool toolTipHover;
    vector2 border;
    xGuiRect rect;
    bool enabled;
    bool hasFocus;
    bool background;
    vector2 minSize;
    vector2 maxSize;
    bool blinking;
    double blinkStarted;
    double blinkDuration;
    xGuiBrush defaultBrush;
    xGuiBrush pressedBrush;
    xGuiBrush highlightBrush;
    xGuiBrush disabledBrush;
};

template <class F> bool xGuiWidget::WalkChildren(bool backwards, F f)
{
    xGuiWidget* c = backwards ? LastWidget(this->GetTail()) : FirstWidget(this->GetHead());
    if (c) c->AddRef();
    while (c) {
        xGuiWidget* next = backwards ? LastWidget(c->GetPred()) : FirstWidget(c->GetSucc());
        int nextRefs = 0;
        if (next) {
            next->AddRef();
            nextRefs = next->GetRefCount();
        }
        const bool stop = f(c);
        c->Release();
        if (next && (stop || (next->GetRefCount() < nextRefs))) {
            // Released during the call: it is no longer part of the walk.
            next->Release();
            return stop;
        }
        if (stop) return true;
        c = next;
    }
    return false;
}

#endif
