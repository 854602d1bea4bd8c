#ifndef X_INPUTSTATE_H
#define X_INPUTSTATE_H
//------------------------------------------------------------------------------
//  The input server's named input states and the mappings that feed them.
//
//  xInputState: a named button value (set in a frame in which a bound
//  mapping fired) and a slider value 0..1, alive while mappings are bound
//  to it.
//
//  xInputMapping: joins one event template (a device channel) with an
//  optional modifier to one state or to one script command. Its button
//  flags are recomputed every frame from the frame's events.
//------------------------------------------------------------------------------
#include "util/xhashnode.h"
#include "util/xstring.h"

class xInputServer;
class xInputEvent;

class xInputState : public xHashNode {
public:
    explicit xInputState(const char* name) : xHashNode(name) {}

    int refCount = 0;
    bool button = false;
    float slider = 0.0f;
};

class xInputMapping : public xHashNode {
public:
    // Button flags and the modifier words that select them.
    enum Flag {
        Pressed = 0x01,
        Down = 0x02,
        Up = 0x04,
        LongDown = 0x08,
        Long = 0x10,
        Double = 0x20,
    };
    enum Pending {
        Obsolete = 0x1,
        ReleasePending = 0x2,
        PressPending = 0x4,
    };

    xInputMapping(const char* key, xInputServer* server, xInputEvent* tmpl, double longTime, double doubleTime,
                  int mask);
    // Releases the template, the command and the bound state.
    ~xInputMapping();

    // Binds a script command; a bound state is released.
    void BindScript(const char* command);
    // Binds a state (counting the reference); another bound state is
    // released, with a release made pending when the button is held.
    void BindState(xInputState* state);

    void BeginFrame(double t);
    void TakeEvents();
    void EndFrame();
    bool Fires() const { return 0 != (this->modMask & this->flags); }
    // The button counts as up with no frame having seen it go up (a
    // loading screen took its release, or began while it was held): it is
    // no longer held, and no "up" fires for it.
    void LetGo() { this->flags &= ~(Pressed | Long | LongDown); }

    xInputServer* server;
    xInputEvent* tmpl;
    xInputState* is = nullptr;
    xString script;
    bool hasScript = false;
    double downTime = 0.0;
    double curTime = 0.0;
    double longTime;
    double doubleTime;
    float slider = 0.0f;
    bool state_valid = false;
    int flags = 0;
    int modMask;
    int pending = 0;

private:
    void ReleaseState();
};

#endif
