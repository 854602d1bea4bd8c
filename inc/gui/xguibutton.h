#ifndef X_GUIBUTTON_H
#define X_GUIBUTTON_H
//------------------------------------------------------------------------------
//  xGuiButton (class "xguibutton"): a push button. The mouse over it
//  highlights it; a press inside while its window has the focus plays the
//  skin's click and posts ButtonDown; a release while still pressed posts
//  ButtonUp and fires the action (command and Action). A frame with the
//  mouse outside (unless sticky) or under another window's modal box
//  cancels the pending click.
//
//  xGuiButtonLogic is the shared rule, also used by the text button.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"

struct xGuiButtonLogic {
    bool highlighted = false;
    bool pressed = false;

    // Per frame, before the widget's own frame work.
    void OnFrame(xGuiWidget* w);
    // True when the press was the button's (then the caller runs the
    // widget base's press).
    bool TakesPress(xGuiWidget* w, const vector2& pos);
    // True when a click fires (the caller runs the widget base's release,
    // then OnAction).
    bool TakesRelease();
    // The brush to draw: disabled, pressed, highlighted, blink light,
    // default.
    xGuiBrush& Brush(xGuiWidget* w);
};

class xGuiButton : public xGuiWidget {
public:
    xGuiButton();
    virtual ~xGuiButton();
    virtual bool Render();
    virtual bool OnButtonDown(const vector2& pos);
    virtual bool OnButtonUp(const vector2& pos);
    virtual void OnFrame();

    bool IsHighlighted() const { return this->logic.highlighted; }
    bool IsPressed() const { return this->logic.pressed; }

private:
    xGuiButtonLogic logic;
};

#endif
