#ifndef XEVENTWINDOW_H
#define XEVENTWINDOW_H
//------------------------------------------------------------------------------
//  xEventWindow (class "xeventwindow"): a small fixed-size modal window
//  standing for an event that no content page handles. It names the event
//  and lets the player decide its task: "Solve Right" plays the positive
//  result, "Solve Wrong" the negative one, "Cancel" leaves the task open.
//  The opener gives it its event copy and building before it is shown.
//  Button and title texts are fixed English texts.
//
//  Only a task window decides anything: one opened for a building's task
//  gets the three buttons, and they act only while that building still
//  stands and still holds the task, so a second window for the same task,
//  or one left open while the task went away, cannot play a result again.
//  A "Direkt" event, and a window given no building (an archived or
//  incoming message read again), only get "Close".
//
//  Without a skin (the headless game) the window builds no buttons; the
//  operations below do what the buttons do.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventview.h"
#include "kernel/xref.h"

class Building;
class xGuiEvent;

class xEventWindow : public xGuiClientWindow, public EventView {
public:
    xEventWindow();
    virtual ~xEventWindow();

    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnEvent(const xGuiEvent& event) override;

    void SetEvent(const Event& event) override { this->event = event; }
    void SetBuilding(Building* building) override;
    const Event& GetEvent() const { return this->event; }
    // The building, or null when none was given or it was removed meanwhile.
    Building* GetBuilding() const;
    // True when the window was opened for a building's task of a task
    // event: it offers the solve buttons.
    bool IsTaskWindow() const;

    // "Solve Right" and "Solve Wrong": close, then, when the building still
    // holds the task, decide the event of that name and take the task from
    // the building. On any other window they only close it.
    void SolveRight();
    void SolveWrong();
    // "Cancel" and "Close": close and change nothing.
    void Cancel();

private:
    void Solve(bool right);
    void ReleaseButtons();
    xGuiTextButton* NewButton(const char* name, const char* text);

    xRef<xGuiTextButton> refTaskRight;
    xRef<xGuiTextButton> refTaskWrong;
    xRef<xGuiTextButton> refTaskCancel;
    xRef<xGuiTextButton> refClose;
    xRef<xRoot> refBuilding;
    // A building was given: the reference alone cannot tell a window
    // opened without one from one whose building was torn down.
    bool forBuilding;
    Event event;
};

#endif
