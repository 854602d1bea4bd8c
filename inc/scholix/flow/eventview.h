#ifndef SCHOLIX_EVENTVIEW_H
#define SCHOLIX_EVENTVIEW_H
//------------------------------------------------------------------------------
//  EventView: what the event window (class "xeventwindow") takes from the
//  code that opens it, before it is shown: a copy of one event of the event
//  table and the building whose task the event is (null for none). The
//  window class implements it beside its GUI base; the openers (the
//  message archive, the building windows) create the window by class name
//  through the GUI server and reach it through this interface, so that the
//  game flow does not link the game windows.
//------------------------------------------------------------------------------
class Event;
class Building;

class EventView {
public:
    virtual ~EventView() {}
    virtual void SetEvent(const Event& event) = 0;
    virtual void SetBuilding(Building* building) = 0;
};

#endif
