#ifndef X_INPUTSERVER_H
#define X_INPUTSERVER_H
//------------------------------------------------------------------------------
//  xInputServer (at "/sys/servers/input"): where the raw input of a frame
//  meets. Producers (the application window) append events to the event
//  list during the frame; consumers walk the same list in the same frame;
//  the application flushes it at the end of every frame.
//
//  This version keeps the event list, the time of the last trigger and the
//  window mouse position, and lets the console take its keys first. Named
//  button states are set for one frame: a mouse button's down event sets
//  "MouseButton<n>Down", and tests and headless tools set any state
//  directly; flushing the frame's events clears them. The mapping scripts
//  that join other device channels to states come later, so ResetMappings
//  has only those states to clear.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xlist.h"
#include "util/xarray.h"
#include "util/xstring.h"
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
    // Whether the named button state is set in this frame; false for a
    // name that was never set.
    bool GetButton(const char* stateName);
    // Sets or clears a named button state for the current frame.
    void SetButton(const char* stateName, bool on);
    // Clears every named button state (the end of a frame).
    void ClearButtons();
    // Sets the window mouse position as a mouse move would (0..1).
    void SetMousePos(const vector2& pos) { this->mousePos = pos; }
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
    xArray<xString> buttons;
};

#endif
