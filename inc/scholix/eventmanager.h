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
    void Trigger();
    // How often the game called them since construction.
    struct GameCalls {
        int loadTaskSets = 0;
        int trigger = 0;
    };
    const GameCalls& GetGameCalls() const { return this->gameCalls; }

private:
    GameCalls gameCalls;
    static EventManager* Singleton;

    xArray<Event> events;
};

#endif
