#ifndef X_GUIEVENT_H
#define X_GUIEVENT_H
//------------------------------------------------------------------------------
//  xGuiEvent: what a widget tells the rest of the program, built on the
//  poster's stack and handed at once to every registered listener
//  (xGuiServer::PutEvent). The widget reference clears itself when the
//  widget dies during the delivery.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "gui/xguiwidget.h"

struct xGuiEvent {
    enum Type {
        ButtonDown = 1,
        ButtonUp = 2,
        RButtonDown = 3,
        RButtonUp = 4,
        DoubleClick = 5,
        Char = 6,
        KeyDown = 7,
        KeyUp = 8,
        Show = 9,
        Action = 10,
        Enable = 11,
        Disable = 12,
        SliderChanged = 13,
        SelectionChanged = 14,
        SelectionDblClicked = 15,
        DialogCancel = 16,
        DialogOk = 17,
        MenuEntrySelected = 20,
        DragBoxStarted = 21,
        DragBoxFinished = 22,
        DragBoxCancelled = 23,
        DragBoxUpdated = 24,
    };

    xGuiEvent(xGuiWidget* o, Type t) : widget(o), type(t) { x_assert(o); }
    xGuiWidget* GetWidget() const { return this->widget.get_unsafe(); }
    Type GetType() const { return this->type; }

    xRef<xGuiWidget> widget;
    Type type;
};

#endif
