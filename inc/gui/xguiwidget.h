#ifndef X_GUIWIDGET_H
#define X_GUIWIDGET_H
//------------------------------------------------------------------------------
//  xGuiWidget (class "xguiwidget"): the base of every visible element of the
//  GUI. A widget's children in the hierarchy are its child widgets. Its
//  rectangle (left, top, right, bottom) is relative to the origin of its
//  parent widget, in screen units (1 is the whole display width or
//  height); (0, 0, 1, 1) after construction.
//
//  This version keeps the rectangle and the shown and enabled flags; input,
//  drawing, brushes, tooltips and the command strings come with the GUI
//  server.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

// A rectangle in GUI screen units.
struct xGuiRect {
    xGuiRect() : left(0.0f), top(0.0f), right(0.0f), bottom(0.0f) {}
    xGuiRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    float Width() const { return this->right - this->left; }
    float Height() const { return this->bottom - this->top; }

    float left, top, right, bottom;
};

class xGuiWidget : public xRoot {
public:
    xGuiWidget();
    virtual ~xGuiWidget();

    virtual void SetRect(const xGuiRect& r) { this->rect = r; }
    const xGuiRect& GetRect() const { return this->rect; }
    // The rectangle plus the origins of every ancestor up to the first that
    // is not a widget.
    xGuiRect GetScreenSpaceRect() const;

    bool IsShown() const { return this->shown; }
    // Called before the widget is shown.
    virtual void OnShow() {}
    void Show()
    {
        this->OnShow();
        this->shown = true;
    }
    bool IsEnabled() const { return this->enabled; }

private:
    xGuiRect rect;
    bool shown;
    bool enabled;
};

#endif
