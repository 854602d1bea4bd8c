#ifndef X_GUICHECKBUTTONGROUP_H
#define X_GUICHECKBUTTONGROUP_H
//------------------------------------------------------------------------------
//  xGuiCheckButtonGroup (class "xguicheckbuttongroup"): radio buttons. Its
//  check button children (made by its owner) are kept so that exactly the
//  clicked one is on. A press while a child is highlighted switches that
//  child on and fires its action, switches the others off, then fires the
//  group's action; the children's own press (toggle, click sound,
//  ButtonDown) does not run. Children that are no check buttons are not
//  counted.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"

class xGuiCheckButton;

class xGuiCheckButtonGroup : public xGuiWidget {
public:
    xGuiCheckButtonGroup();
    virtual ~xGuiCheckButtonGroup();
    virtual bool OnMouseMoved(const vector2& pos);
    virtual bool OnButtonDown(const vector2& pos);
    // Inside any child.
    virtual bool Inside(const vector2& pos) const;

    // Switches the child at that position on and all others off; false,
    // changing nothing, when there is no such child. Posts nothing.
    bool SetOnButtonIndex(int index);
    // The position of the first child that is on; -1 when none is.
    int GetOnButtonIndex() const;
    int GetNumButtons() const;

private:
    xGuiCheckButton* ButtonAt(int index) const;
};

#endif
