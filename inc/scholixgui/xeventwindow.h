#ifndef XEVENTWINDOW_H
#define XEVENTWINDOW_H
//------------------------------------------------------------------------------
//  xEventWindow (class "xeventwindow"): a small fixed-size modal window
//  standing for an event that no content page handles. It names the event
//  and lets the player decide its task: "Solve Right" plays the positive
//  result, "Solve Wrong" the negative one, "Cancel" leaves the task open;
//  a "Direkt" event only gets "Close". The opener gives it its event copy
//  and building before it is shown. Button and title texts are fixed
//  English texts.
//
//  The buttons come with the GUI toolkit's widgets; this version keeps the
//  event, the building and the title, and its solve operations do what
//  the buttons will do.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventview.h"
#include "kernel/xref.h"

class Building;

class xEventWindow : public xGuiClientWindow, public EventView {
public:
    xEventWindow();
    virtual ~xEventWindow();

    virtual void OnShow() override;

    void SetEvent(const Event& event) override { this->event = event; }
    void SetBuilding(Building* building) override;
    const Event& GetEvent() const { return this->event; }
    // The building, or null when it was removed meanwhile.
    Building* GetBuilding() const;

    // "Solve Right" and "Solve Wrong": close, decide the event of that name
    // and take the task from the building when it still stands. Not for a
    // "Direkt" event, which has no such buttons.
    void SolveRight();
    void SolveWrong();
    // "Cancel" and "Close": close and change nothing.
    void Cancel();

private:
    void Solve(bool right);

    xRef<xRoot> refBuilding;
    Event event;
};

#endif
