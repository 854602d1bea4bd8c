#ifndef SCHOLIX_EVENTMANAGER_H
#define SCHOLIX_EVENTMANAGER_H
//------------------------------------------------------------------------------
//  EventManager (class "eventmanager", one instance, "/game/game/event"):
//  the events of a level, in table order. The score counts the won ones;
//  others look events up by name, the first match winning.
//
//  Reading the event tables, the task sets and running events through
//  their life cycle come with the game flow.
//------------------------------------------------------------------------------
#include "scholix/observerclient.h"
#include "scholix/event.h"
#include "scholix/eventactionplayer.h"

class Building;

class EventManager : public ObserverClient {
public:
    EventManager();
    virtual ~EventManager();
    static EventManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Appends an event as the table reader builds it.
    void AddEvent(const Event& e) { this->events.Append(e); }
    void ClearEvents() { this->events.Clear(); }
    int GetNumEvents() const { return this->events.Size(); }
    Event& GetEvent(int i);
    // The first event of exactly that name, or null.
    Event* FindEvent(const xString& name);

    // The calls the game makes (eventmanager_game.cc holds their first
    // versions): after a level or saved game is loaded, the task sets of
    // the level (true when the event manager can start), and every frame,
    // running or paused, the event processing.
    bool LoadTaskSets();
    // How often the game called them since construction.
    struct GameCalls {
        int loadTaskSets = 0;
        int trigger = 0;
    };
    const GameCalls& GetGameCalls() const { return this->gameCalls; }

    // Run time
    // Every "EventFireIntervall" new months the waiting events are tested in
    // table order; the month counter is not saved.
    virtual void OnNewMonth(int month) override;
    // Per frame, also while paused: fires the pending events that are due,
    // then runs the action player.
    void Trigger();
    // A waiting event may start now.
    bool CheckPrecondition(Event& e);
    // The building that takes a task event's task, or null.
    Building* FindTaskBuilding(const Event& e) const;
    // A narration plays, or a pending event may still start one.
    bool IsNarrationBusy() const;
    void StartEvent(Event& e);
    void FireEvent(Event& e);
    void ProcessPendingEvents();
    // Kind 0 pre-actions, 1 positive, 2 negative actions.
    void PlayActions(const xArray<Event::Action>& list, int kind);
    int GetNumPendingEvents() const { return this->pendingEvents.Size(); }
    Event* GetPendingEvent(int i) const { return this->pendingEvents[i]; }
    int GetMonthCounter() const { return this->monthCounter; }
    EventActionPlayer& GetPlayer() { return this->player; }
    // The saved game's text of every event that is not inactive.
    xString StateToString() const;
    // Restores the states from a saved game's text. A text that names an
    // unknown event or keyword, lacks or garbles a field, or names an event
    // twice changes nothing: false, with the reason.
    bool StringToState(const xString& text, xString& reason);

private:
    EventActionPlayer player;
    // Pointers into `events`, in start order (the firing order).
    xArray<Event*> pendingEvents{16, 16};
    int monthCounter = 0;

private:
    GameCalls gameCalls;
    static EventManager* Singleton;

    xArray<Event> events;
};

#endif
