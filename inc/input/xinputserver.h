#ifndef X_INPUTSERVER_H
#define X_INPUTSERVER_H
//------------------------------------------------------------------------------
//  xInputServer (at "/sys/servers/input"): where the raw input of a frame
//  meets. Producers (the application window) append events to the event
//  list during the frame; consumers walk the same list in the same frame;
//  the application flushes it at the end of every frame.
//
//  Devices are described below "/sys/share/input/devs" (a keyboard
//  "keyb0" and a window mouse "mouse0" by default). Start-up scripts map
//  device channels to named input states or script commands between
//  BeginMap and EndMap; every Trigger recomputes the states from the
//  frame's events. Game code reads them with GetButton and GetSlider.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xlist.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include "mathlib/vector.h"
#include "util/xhashlist.h"
#include "input/xinputevent.h"
#include "input/xinputstate.h"
#include <string>
#include <utility>
#include <vector>

class xScriptServer;

class xInputServer : public xRoot {
public:
    xInputServer();
    virtual ~xInputServer();
    static xInputServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    // The per-frame step: takes out what came in during a discard and
    // drops the repeats and the releases of presses that a discard forgot
    // (below), stores the time, logs the events when logging, lets the
    // console (when "/sys/servers/console" is one) mark the events it
    // handles as consumed, updates the mappings and the states, runs the
    // fired script commands and keeps the last window mouse position of
    // the frame's events. The events stay in the list.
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
    // Unlinks and frees every event (once at the end of each frame). The
    // states stay until the next Trigger recomputes them.
    void FlushEvents();

    // What comes in while the program cannot answer (a loading screen
    // shows while a game loads, until the loaded game's first frame is on
    // screen) is not meant for what comes after it. BeginDiscard marks the
    // end of the event list; every Trigger meanwhile, and EndDiscard at
    // last, take the events linked since out of it again:
    //  - a key or button held when the discard begins is let go by the
    //    mappings that hold it, with no "up" to fire, and forgotten: its
    //    repeats and its release are dropped too, whenever they come, so
    //    that what comes after sees no release of a press it never saw;
    //  - a key or button pressed meanwhile is forgotten whole the same way;
    //  - characters and axis moves go; of the window mouse's moves the
    //    last one stays, so that the pointer is where the mouse is.
    // A second BeginDiscard before EndDiscard keeps the first mark.
    void BeginDiscard();
    virtual void EndDiscard();
    bool IsDiscarding() const { return this->discarding; }
    // Whether a press that the last discard dropped (from its BeginDiscard
    // to its EndDiscard) would have fired a mapping bound to the named
    // state.
    bool WasDiscarded(const char* stateName) const;

    // Fills device id, type and code of a template from "<device>:<channel>"
    // (at most 127 characters are looked at). False when there is no ':'
    // (logged) or the device or channel is not described (silent).
    bool ParseEvent(const char* text, xInputEvent* tmpl);
    static bool EventMatches(const xInputEvent* tmpl, const xInputEvent* e);
    xInputEvent* FirstMatchingEvent(const xInputEvent* tmpl);
    xInputEvent* NextMatchingEvent(const xInputEvent* tmpl, xInputEvent* e);
    // The number after `key` in a channel description "a=1 b=2"; 0 when the
    // key is missing or nothing follows it.
    static int ReadChannelValue(const char* value, const char* key);

    // The engine key names; the code of name i is i + FirstKeyCode.
    enum { FirstKeyCode = 4, NumKeyNames = 106 };
    static const char* GetKeyName(int code);

    // Mapping definitions. C++ callers must pair BeginMap and EndMap.
    void BeginMap();
    bool Map(const char* eventText, const char* stateText);
    void EndMap();
    bool InBeginMap() const { return this->in_begin_map; }

    // Every held mapping gets a pending release; slider values become 0;
    // no key counts as held, nor as forgotten by a discard (below).
    void ResetMappings();
    void UpdateMappings();
    void AccumulateStates();
    void RunScriptCommands();
    // The named state's values; false and 0 for a name no state bears.
    bool GetButton(const char* stateName);
    float GetSlider(const char* stateName);
    xInputState* FindState(const char* name);
    xInputMapping* FindMapping(const char* key);
    xHashList& GetMappings() { return this->mappingList; }
    xHashList& GetStates() { return this->stateList; }

    void StartLogging();
    void StopLogging();
    bool IsLogging() const { return this->logging; }
    // The log line of one event, as Trigger prints it while logging.
    static xString FormatEvent(const xInputEvent* e);

    void SetLongPressedTime(float t) { this->longPressedTime = t; }
    double GetLongPressedTime() const { return this->longPressedTime; }
    void SetDoubleClickTime(float t) { this->doubleClickTime = t; }
    double GetDoubleClickTime() const { return this->doubleClickTime; }
    void SetMouseFactor(float f);
    float GetMouseFactor() const { return this->mouseFactor; }
    void SetMouseInvert(bool b);
    bool GetMouseInvert() const { return this->mouseInvert; }

    // Sets the window mouse position as a mouse move would (0..1).
    void SetMousePos(const vector2& pos) { this->mousePos = pos; }
    // The relative window mouse position of the last mouse move that a
    // trigger saw (0..1).
    const vector2& GetMousePos() const { return this->mousePos; }
    double GetTime() const { return this->curTime; }

    enum { MaxScriptCommands = 16 };

private:
    friend class xInputMapping;
    static xInputServer* Singleton;
    // A key or a button: the event's device id and code.
    typedef std::pair<int, int> KeyId;
    static bool IsPress(const xInputEvent* e);
    static bool IsRelease(const xInputEvent* e);
    static bool Holds(const std::vector<KeyId>& keys, const KeyId& k);
    static void Forget(std::vector<KeyId>& keys, const KeyId& k);
    // Drops the repeats and the release of the keys a discard forgot, and
    // follows which keys the events hold down.
    void FilterEvents();
    // Takes the events linked since the discard's mark out of the list
    // (as BeginDiscard says) and sets the mark after what stays.
    void TakeDiscarded();
    // The mappings that hold the key let it go, with no "up" to fire.
    void LetGo(const KeyId& k);
    // The event leaves the list; a discard's mark moves to the event before.
    void LeaveList(xInputEvent* e);
    void AddDevice(const char* name, const char* instName, const char* prodName);
    void AddChannel(xRoot* dev, const char* name, const char* value);
    xInputState* AcquireState(const char* name);
    void ReleaseState(xInputState* s);

    double curTime;
    xAutoRef<xScriptServer> refScript;
    xAutoRef<xRoot> refConsole;
    xRef<xRoot> refStates;
    xRef<xRoot> refInput;
    xList eventList;
    bool logging;
    bool in_begin_map;
    xHashList mappingList;
    xHashList stateList;
    int act_script;
    xString scriptQueue[MaxScriptCommands];
    double longPressedTime;
    double doubleClickTime;
    float mouseFactor;
    bool mouseInvert;
    vector2 mousePos;
    bool discarding = false;
    // The last event before the discard began; null: from the first.
    xInputEvent* discardMark = nullptr;
    // The keys and buttons the frames' events hold down, and those whose
    // press a discard dropped and whose release is still to come.
    std::vector<KeyId> held;
    std::vector<KeyId> forgotten;
    std::vector<std::string> discardedStates;
};

#endif
