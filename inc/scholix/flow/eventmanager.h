#ifndef SCHOLIX_EVENTMANAGER_H
#define SCHOLIX_EVENTMANAGER_H
//------------------------------------------------------------------------------
//  EventManager (class "eventmanager", one instance, "/game/game/event"):
//  the events of the game, in table order. The score counts the won ones;
//  others look events up by name, the first match winning.
//
//  Open reads the event table ("data:tables/eventsdata.xml" with its texts
//  in "data:tables/eventslocale.xml", else "data:tables/events.xml"). Once
//  a level or saved game is loaded, LoadTaskSets switches on the events of
//  the level's task set and of one of its select task sets (the one forced
//  on the command line, else one drawn at random), checks that the active
//  events refer only to active events and known communications, and totals
//  the knowledge points the level can award.
//
//  The tables are shipped data: every fault in them ends the program with
//  a message naming the event or row, when the tables are read, so that a
//  broken table never starts a level that fails half-way through.
//------------------------------------------------------------------------------
#include "scholix/economy/observerclient.h"
#include "scholix/economy/eventbook.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventactionplayer.h"
#include "util/xfixedarray.h"
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class Building;
class Structure;
class xClass;
class xXmlTable;

class EventManager : public ObserverClient, public EventBook {
public:
    enum {
        NumKnowledgeAreas = 5,
    };
    // Seconds since the epoch; seeds the draw of a select task set.
    typedef unsigned (*SeedClock)();

    EventManager();
    virtual ~EventManager();
    static EventManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Reads the event table. Returns true. The rows are turned into events
    // once while the table's bytes and the locale texts stay the same;
    // every game gets its own copy, and the checks against the game's
    // templates, communications and sound files run each time.
    bool Open();
    // How many times the rows of an event table were read; for tests.
    static int NumTableReads();
    // Destroys every event.
    void Close();
    bool IsOpen() const { return this->isOpen; }

    // Once per game: the level's task set, a select task set, the
    // integrity check and the knowledge totals. Returns true.
    bool LoadTaskSets();
    bool LoadLevelTaskSet();
    // Whether every game of the current level has an event switched on: a
    // Direkt event that waits for no other event, or one of the level's
    // own task set.
    bool LevelHasEvents();
    bool LoadSelectTaskSet();
    bool CheckEventIntegrity();
    bool ComputeKnowledgeTotals();
    // Set once the task sets are applied, or once a saved game restored
    // the states, so they are not applied a second time.
    bool AreTaskSetsLoaded() const { return this->taskSetsLoaded; }
    void SetTaskSetsLoaded(bool b) { this->taskSetsLoaded = b; }

    // The knowledge points the active events can award in an area 0..4.
    int GetTotalKnowledge(int area) const;

    // The clock whose seconds seed the draw of a select task set; null
    // restores the real clock. Tests set their own.
    static void SetSeedClock(SeedClock clock);
    // The class whose buildings the "contermination" precondition counts.
    static xClass* GetConterminationClass() { return conterminationClass; }

    // Appends an event as the table reader builds it.
    // The pending list points into the table, so the table grows only
    // while nothing is pending, and emptying it empties the pending list.
    // An event's name stays as it was added: lookups by name go through
    // an index of the names.
    void AddEvent(const Event& e)
    {
        x_assert(0 == this->pendingEvents.Size());
        this->events.Append(e);
        this->IndexEvent(this->events.Size() - 1);
    }
    void ClearEvents()
    {
        this->pendingEvents.Clear();
        this->events.Clear();
        this->ClearNameIndex();
    }
    int GetNumEvents() const { return this->events.Size(); }
    Event& GetEvent(int i);
    // The first event of exactly that name, or null. Takes the same time
    // however long the table.
    Event* FindEvent(const xString& name);
    // The first event that is not Direkt with that number, or null.
    Event* FindEventByNumber(int number);

    // The event book that the layers below the game flow read.
    bool HasEvent(const xString& name) const override;
    int NumWonEvents() const override;
    // The control menu's knowledge buttons blink for the knowledge areas
    // of the task's event; without a control menu there is nobody to tell.
    void TaskQueued(const xString& name) override;

    // How often the game called Trigger since construction.
    struct GameCalls {
        int trigger = 0;
    };
    const GameCalls& GetGameCalls() const { return this->gameCalls; }

    // Run time
    // Every "EventFireIntervall" new months the waiting events are tested in
    // table order; the month counter is not saved.
    virtual void OnNewMonth(int month) override;
    // Per frame, also while paused: hands out lost tasks again, fires the
    // pending events that are due, then runs the action player.
    void Trigger();
    // A waiting event may start now.
    bool CheckPrecondition(Event& e);
    // The building that takes a task event's task, or null: the first of
    // its kind that stands. Null for an event of a kind that no building
    // offers.
    Building* FindTaskBuilding(const Event& e) const;
    // The first building of the task's kind that is being built, which
    // takes the task once finished; null when none is, and for an event of
    // a kind that no building offers.
    Building* FindTaskBuildingToCome(const Event& e) const;
    // Whether a building may hold tasks: only while it stands (idle or
    // working), where a click opens the task's page; not while it is being
    // placed or built, torn down or burnt down.
    static bool TakesTasks(const Building* b);
    // The building that holds the event's task and may hold it, or null.
    Building* FindTaskHolder(const Event& e) const;
    // A task event handed out and not decided whose task no building holds
    // any more (torn down, burnt down, placement cancelled; or so saved)
    // goes to the first building of its kind, as when it fired; while
    // there is none it stays handed out for the next one built. Tasks at
    // buildings that are going are taken from them, and so is every task
    // whose event is decided. Runs every frame.
    void HandOutLostTasks();
    // After a game or level has loaded. A building that holds the task of
    // an event the game never handed out (not fired, and no looping event
    // between its rounds) is refused: false, with the reason. What earlier
    // versions or edited files leave is mended: a decided task leaves every
    // building, and so does the task of an event whose page no building
    // offers (TaskableDirect, Direkt); an open task of the kinds
    // Renaturierung..HumanFlorantis stays at one building of the kind that
    // offers its page, the first of them that holds it and may, else the
    // one the hand-over picks.
    bool SettleTasksAfterLoad(xString& reason);
    // The template of the building kind that offers the page of a task
    // event of the types Renaturierung..HumanFlorantis: the Gaertnerei, or
    // the research lab of the type's knowledge area. Null for the other
    // types and when the templates hold no such building.
    static Structure* FindTaskTemplate(const Event& e);

    // What an event that ends the level (its positive actions hold
    // "endlevel") still waits for besides the gauge and the patches, read
    // from the events' own preconditions: the task that the player answers
    // next on the way to the first end that can still come, or, once no
    // task is missing there, the date before which that end cannot start.
    // Empty once an end has started, or when none can come any more (an
    // end behind a loop of events that wait for each other, say). Each
    // event is looked at once per call.
    struct LevelEndGap {
        // A task event that a building holds or will be handed: always
        // of a kind that a building offers (FindTaskTemplate finds it).
        const Event* task = nullptr;
        bool waitsForDate = false;
        GameTimeStamp date;
    };
    LevelEndGap FindLevelEndGap();
    // A narration plays, or a pending event may still start one.
    bool IsNarrationBusy() const;
    // Plays the pre-actions as the event starts; those of a building's
    // task as its task is handed over, once it fires.
    void StartEvent(Event& e);
    void FireEvent(Event& e);
    void ProcessPendingEvents();
    // Kind 0 pre-actions, 1 positive, 2 negative actions.
    void PlayActions(const xArray<Event::Action>& list, int kind);
    int GetNumPendingEvents() const { return this->pendingEvents.Size(); }
    Event* GetPendingEvent(int i) const { return this->pendingEvents[i]; }
    int GetMonthCounter() const { return this->monthCounter; }
    EventActionPlayer& GetPlayer() { return this->player; }
    // The application that runs the game (not owned, null for none): it
    // forces a select task set and takes the state changes the actions
    // ask for. The game sets it before it opens the manager.
    void SetHost(GameHost* h)
    {
        this->host = h;
        this->player.SetHost(h);
    }
    GameHost* GetHost() const { return this->host; }
    // The saved game's text of every event that is not inactive; it grows
    // with the table and may be longer than an engine string holds.
    std::string StateToString() const;
    // Restores the states from a saved game's text; the events it does not
    // name are inactive, and only fired ones keep a result and attempts. A
    // text that names an unknown event or keyword, lacks or garbles a
    // field, names an event twice, or holds what no game reaches (an event
    // decided at once fired without a result; an event not handed out
    // whose task a building holds; an event started or fired whose event
    // preconditions the text has unmet; no event at all where the level
    // has events) changes nothing: false, with the reason.
    bool StringToState(const char* text, xString& reason);
    bool StringToState(const xString& text, xString& reason) { return this->StringToState(text.Get(), reason); }

private:
    EventActionPlayer player;
    GameHost* host = nullptr;
    // Pointers into `events`, in start order (the firing order).
    xArray<Event*> pendingEvents{16, 16};
    int monthCounter = 0;

private:
    GameCalls gameCalls;
    static EventManager* Singleton;
    static xClass* conterminationClass;
    static SeedClock seedClock;

    // Plays the task sound and queues the task at the building.
    void GiveTask(Building& b, const Event& e);
    // The event's pre-actions, without its announcement when it waits only
    // for reports that the player has read; its narration is due 2 s after
    // the start time given. A building task's narration carries the task's
    // name, so that deciding the task can drop it.
    void PlayPreActions(const Event& e, double startTime);
    // Takes every task whose event is decided off the building holding it
    // (the town must be open).
    void TakeDecidedTasks();

    // eventmanager_tables.cc
    // The index in `events` of the first task event of each number.
    typedef std::unordered_map<int, int> TaskNumbers;
    void ParseEventTable(const char* filename);
    void ReadEventRow(const xXmlTable* table, const int* columns, int row, Event& e);
    // `numbers` holds the task events read before the row.
    void CheckNameAndNumber(const Event& e, int row, const char* filename, const TaskNumbers& numbers);
    void CheckVoiceOverFiles(const Event& e, const xArray<Event::Action>& actions);
    void LoadTaskSet(const char* caller, int setNumber);
    // The index of the select task set to load, or -1 for none.
    int ChooseSelectTaskSet();

    // The index in `events` of the first event of a name, or -1.
    int FindEventIndex(const xString& name) const;
    // Adds the event at that index to the name index.
    void IndexEvent(int i);
    // The name index anew for the whole table.
    void IndexEvents();
    void ClearNameIndex()
    {
        this->nameSlots.clear();
        this->numNamed = 0;
    }
    // Room in the name index for that many names.
    void ReserveNames(int n);

    xArray<Event> events;
    // The index of the events by name: the event chains of a table are
    // followed link by link, and a search from the table's start at every
    // link would cost the square of the chain. Open addressing over a
    // power-of-two number of slots, at most half of them taken; a slot
    // holds the hash of a name and the first event of that name, or -1.
    struct NameSlot {
        size_t hash;
        int event;
    };
    std::vector<NameSlot> nameSlots;
    int numNamed = 0;
    xFixedArray<int> knowledgeTotals;
    bool isOpen;
    bool taskSetsLoaded;
};

#endif
