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
//  This version keeps the rectangle, the shown, enabled, focus and
//  background flags, blinking, the four brush names and the sizes layouts
//  read, and runs the per-frame work; drawing, input routing, tooltips and
//  the command strings come with the GUI toolkit.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "mathlib/vector2.h"
#include "util/xstring.h"

// A rectangle in GUI screen units.
struct xGuiRect {
    xGuiRect() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
    xGuiRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    float Width() const { return this->right - this->left; }
    float Height() const { return this->bottom - this->top; }

    float left, top, right, bottom;
};

struct xGuiEvent;

class xGuiWidget : public xRoot {
public:
    xGuiWidget();
    virtual ~xGuiWidget();

    virtual void SetRect(const xGuiRect& r) { this->rect = r; }
    const xGuiRect& GetRect() const { return this->rect; }
    // The rectangle plus the origins of every ancestor up to the first that
    // is not a widget.
    xGuiRect GetScreenSpaceRect() const;
    // Whether a screen position lies in the shown widget, borders
    // included.
    virtual bool Inside(const vector2& pos) const;

    // OnShow of every child whose shown flag is set.
    virtual void OnShow();
    // OnHide of every child whose shown flag is set.
    virtual void OnHide();
    // Once per frame while shown: ends a blinking that ran its time, then
    // the children's OnFrame.
    virtual void OnFrame();
    // A GUI event of any widget; listeners override it.
    virtual void OnEvent(const xGuiEvent& event);
    virtual void OnObtainFocus();
    virtual void OnLoseFocus();

    void Show()
    {
        this->OnShow();
        this->shown = true;
    }
    void Hide()
    {
        this->OnHide();
        this->shown = false;
    }
    bool IsShown() const { return this->shown; }
    void Enable() { this->enabled = true; }
    void Disable() { this->enabled = false; }
    bool IsEnabled() const { return this->enabled; }
    bool HasFocus() const { return this->hasFocus; }
    // A background window stays behind its siblings, takes no focus and
    // does not count for the GUI server's mouse-over test.
    void SetBackground(bool b) { this->background = b; }
    bool IsBackground() const { return this->background; }

    // Lets the widget blink for `seconds` of GUI time (0: until switched
    // off).
    void SetBlinking(bool on, double seconds);
    bool GetBlinking() const { return this->blinking; }
    double GetBlinkDuration() const { return this->blinkDuration; }

    void SetDefaultBrush(const char* name);
    const char* GetDefaultBrush() const { return this->defaultBrush.Get(); }
    void SetPressedBrush(const char* name);
    const char* GetPressedBrush() const { return this->pressedBrush.Get(); }
    void SetHighlightBrush(const char* name);
    const char* GetHighlightBrush() const { return this->highlightBrush.Get(); }
    void SetDisabledBrush(const char* name);
    const char* GetDisabledBrush() const { return this->disabledBrush.Get(); }

    void SetMinSize(const vector2& s) { this->minSize = s; }
    const vector2& GetMinSize() const { return this->minSize; }
    void SetMaxSize(const vector2& s) { this->maxSize = s; }
    const vector2& GetMaxSize() const { return this->maxSize; }

    // This widget when it is a window, else the nearest ancestor that is
    // one; null when there is none.
    xGuiWidget* GetOwnerWindow();

protected:
    // The children that are widgets, in child order.
    static xGuiWidget* FirstWidget(xRoot* first);
    static bool IsWidget(const xRoot* o);
    static bool IsWindow(const xRoot* o);

protected:
    bool shown;

private:
    xGuiRect rect;
    bool enabled;
    bool hasFocus;
    bool background;
    vector2 minSize;
    vector2 maxSize;
    bool blinking;
    double blinkStarted;
    double blinkDuration;
    xString defaultBrush;
    xString pressedBrush;
    xString highlightBrush;
    xString disabledBrush;
};

#endif
