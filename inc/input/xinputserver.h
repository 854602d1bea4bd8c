#ifndef X_INPUTSERVER_H
#define X_INPUTSERVER_H
//------------------------------------------------------------------------------
//  xInputServer (at "/sys/servers/input"): where the raw input of a frame
//  meets. Producers (the application window) append events to the event
//  list during the frame; consumers walk the same list in the same frame;
//  the application flushes it at the end of every frame.
//
//  This version keeps the event list, the time of the last trigger and the
//  window mouse position, and lets the console take its keys first. It has no devices, mappings or named input
//  states yet: GetButton answers false for every name and ResetMappings
//  has no mapping to reset.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xlist.h"
#include "mathlib/vector.h"
#include "input/xinputevent.h"

class xInputServer : public xRoot {
public:
    xInputServer();
    virtual ~xInputServer();
    static xInputServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    // The per-frame step: stores the time, lets the console (when
    // "/sys/servers/console" exists) mark the events it handles as
    // consumed, and keeps the last window mouse position of the frame's
    // events. The events stay in the list.
    virtual void Trigger(double time);

    // A new zeroed event, not linked; the producer fills it and links it.
    xInputEvent* NewEvent();
    // Appends the event to the list.
    void LinkEvent(xInputEvent* e);
    void UnlinkEvent(xInputEvent* e);
    // Unlinks the event when it is linked and frees it.
    void ReleaseEvent(xInputEvent* e);
    // Iteration in arrival order; null after the last event.
    xInputEvent* FirstEvent();
    xInputEvent* NextEvent(xInputEvent* e);
    // Unlinks and frees every event (once at the end of each frame).
    void FlushEvents();

    // Marks every button mapping as released.
    void ResetMappings();
    // Whether the named button state is set in this frame.
    bool GetButton(const char* stateName);
    // The relative window mouse position of the last mouse move that a
    // trigger saw (0..1).
    const vector2& GetMousePos() const { return this->mousePos; }
    double GetTime() const { return this->curTime; }

private:
    static xInputServer* Singleton;

    double curTime;
    xAutoRef<xRoot> refConsole;
    xList eventList;
    vector2 mousePos;
};

#endif
