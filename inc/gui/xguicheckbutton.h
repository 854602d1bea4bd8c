#ifndef X_GUICHECKBUTTON_H
#define X_GUICHECKBUTTON_H
//------------------------------------------------------------------------------
//  xGuiCheckButton (class "xguicheckbutton"): a text label with an on/off
//  state. Mouse moves highlight it (not under another window's modal box);
//  a press while it is highlighted toggles it, fires its action (command,
//  Action), plays the skin's click and then does the widget's press
//  (ButtonDown when inside). The focus of its window plays no part. It
//  draws its pressed brush while on, with the text shifted.
//
//  A button that an option row (xGuiCheckButtonGroup2) controls leaves its
//  highlight to the row.
//------------------------------------------------------------------------------
#include "gui/xguitextlabel.h"

class xGuiCheckButton : public xGuiTextLabel {
public:
    xGuiCheckButton();
    virtual ~xGuiCheckButton();
    virtual bool Render();
    virtual bool OnMouseMoved(const vector2& pos);
    virtual bool OnButtonDown(const vector2& pos);

    // Plain set and get: nothing is posted or run.
    void SetState(bool b) { this->on = b; }
    bool GetState() const { return this->on; }
    void SetHighlighted(bool b) { this->highlighted = b; }
    bool IsHighlighted() const { return this->highlighted; }
    void SetGroupControlled(bool b) { this->groupControlled = b; }
    bool IsGroupControlled() const { return this->groupControlled; }

private:
    bool highlighted;
    bool on;
    bool groupControlled;
};

#endif
