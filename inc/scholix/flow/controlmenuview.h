#ifndef SCHOLIX_CONTROLMENUVIEW_H
#define SCHOLIX_CONTROLMENUVIEW_H
//------------------------------------------------------------------------------
//  ControlMenuView: what the game flow asks of the control menu (class
//  "xscholixcontrolmenu"), found through the GUI server by class name: to
//  wait for a content page that the feedback manager opened, and to let a
//  knowledge button blink when a building gets a task of that knowledge
//  area. The control menu implements it beside its GUI base, so that the
//  game flow does not link the game windows.
//------------------------------------------------------------------------------
class ControlMenuView {
public:
    virtual ~ControlMenuView() {}
    virtual void SetAwaitingKovalPage(bool b) = 0;
    // Areas 0..4; another value is logged and changes nothing.
    virtual void BlinkKnowledgeButton(int area) = 0;

    // The control menu below the GUI's root window, or null (also without
    // a GUI server or without the control menu's class).
    static ControlMenuView* Find();
};

#endif
