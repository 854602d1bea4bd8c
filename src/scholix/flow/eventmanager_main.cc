//------------------------------------------------------------------------------
//  EventManager: construction, opening and closing, lookups and the
//  knowledge totals.
//------------------------------------------------------------------------------
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/controlmenuview.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "locale/xlocaleserver.h"
#include <ctime>
#include <functional>
#include <string_view>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(EventManager, "xroot");

// Set by the constructor and cleared by the destructor. Only one instance may exist at a time.
EventManager* EventManager::Singleton = 0;
// Looked up in each constructor.
xClass* EventManager::conterminationClass = 0;

namespace {
// This data table and the locale table below are loaded only as a pair.
const char* const kEventsData = "data:tables/eventsdata.xml";
const char* const kEventsLocale = "data:tables/eventslocale.xml";
// The single table, read when either file of the pair is missing.
const char* const kEvents = "data:tables/events.xml";

// The default seed clock: wall-clock seconds.
unsigned RealSeedClock()
{
    return unsigned(time(0));
}

// Hashes exactly Length() bytes of the name. Both indexing and lookup use this function, so their
// hashes agree.
size_t NameHash(const xString& name)
{
    return std::hash<std::string_view>()(std::string_view(name.Get(), size_t(name.Length())));
}
}

// Replaced through SetSeedClock.
EventManager::SeedClock EventManager::seedClock = RealSeedClock;

// Asserts that no other instance exists, and starts with one zeroed total per knowledge area.
EventManager::EventManager()
    : events(16, 16), knowledgeTotals(NumKnowledgeAreas), isOpen(false), taskSetsLoaded(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
    // Tables of many rows grow in few steps.
    this->events.SetFlags(xArray<Event>::DoubleGrowSize);
    this->knowledgeTotals.Fill(0);
    // Looked up anew for each game's kernel: a class of an earlier kernel
    // (tests make one after the other) is gone with it.
    conterminationClass = xKernelServer::Instance()->FindClass("contermination");
    x_assert(conterminationClass);
}

EventManager::~EventManager()
{
    if (this->isOpen) this->Close();
    x_assert(Singleton);
    Singleton = 0;
}

EventManager* EventManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Null restores the wall clock.
void EventManager::SetSeedClock(SeedClock clock)
{
    seedClock = clock ? clock : RealSeedClock;
}

// Requires a closed manager with no events. It parses the table before opening the player and
// always returns true.
bool EventManager::Open()
{
    x_assert(!this->isOpen);
    x_assert(this->events.IsEmpty());
    xFileServer2* fs = xFileServer2::Instance();
    // The split tables only count as a pair: without its texts the data
    // table would show placeholders everywhere.
    if (fs->FileExists(kEventsData) && fs->FileExists(kEventsLocale)) {
        xLocaleServer::Instance()->AddLocaleTable(kEventsLocale);
        this->ParseEventTable(kEventsData);
    } else {
        this->ParseEventTable(kEvents);
    }
    this->player.Open();
    this->isOpen = true;
    return true;
}

// Closes the player first, then drops events, pending events, the name index and the totals, so
// that Open can run again.
void EventManager::Close()
{
    x_assert(this->isOpen);
    this->player.Close();
    this->pendingEvents.Clear();
    this->events.Clear();
    this->ClearNameIndex();
    this->knowledgeTotals.Fill(0);
    this->taskSetsLoaded = false;
    this->isOpen = false;
}

Event& EventManager::GetEvent(int i)
{
    x_assert(i >= 0 && i < this->events.Size());
    return this->events[i];
}

// Uses open addressing with linear probing over a power-of-two table, stopping at the first empty
// slot. Hashes are compared before names. An empty table finds nothing.
int EventManager::FindEventIndex(const xString& name) const
{
    if (this->nameSlots.empty()) return -1;
    const size_t hash = NameHash(name);
    const size_t mask = this->nameSlots.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const NameSlot& slot = this->nameSlots[s];
        if (slot.event < 0) return -1;
        if ((slot.hash == hash) && (this->events[slot.event].GetName() == name)) return slot.event;
    }
}

// Grows to the smallest power of two that is at least 64 and at least 2n, then rehashes. For
// example, n = 100 gives 256, since 128 < 200; n = 20 keeps 64. The table never shrinks, so at
// least half its slots stay free and probing ends.
void EventManager::ReserveNames(int n)
{
    size_t size = 64;
    while (size < 2 * size_t(n)) size *= 2;
    if (size <= this->nameSlots.size()) return;
    std::vector<NameSlot> old;
    old.swap(this->nameSlots);
    this->nameSlots.assign(size, NameSlot{0, -1});
    const size_t mask = size - 1;
    // The names are distinct: each goes to the first free slot.
    for (const NameSlot& slot : old) {
        if (slot.event < 0) continue;
        size_t s = slot.hash & mask;
        while (this->nameSlots[s].event >= 0) s = (s + 1) & mask;
        this->nameSlots[s] = slot;
    }
}

void EventManager::IndexEvent(int i)
{
    x_assert((i >= 0) && (i < this->events.Size()));
    // Reserving room for one more name before inserting keeps the table at most half full.
    this->ReserveNames(this->numNamed + 1);
    const xString& name = this->events[i].GetName();
    const size_t hash = NameHash(name);
    const size_t mask = this->nameSlots.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        NameSlot& slot = this->nameSlots[s];
        if (slot.event < 0) {
            slot = NameSlot{hash, i};
            this->numNamed++;
            return;
        }
        // A name that two events share finds the first in table order.
        if ((slot.hash == hash) && (this->events[slot.event].GetName() == name)) {
            // A duplicate leaves numNamed unchanged.
            if (i < slot.event) slot.event = i;
            return;
        }
    }
}

// Rebuilds the index from an empty table.
void EventManager::IndexEvents()
{
    this->ClearNameIndex();
    this->ReserveNames(this->events.Size());
    for (int i = 0; i < this->events.Size(); i++) this->IndexEvent(i);
}

Event* EventManager::FindEvent(const xString& name)
{
    const int i = this->FindEventIndex(name);
    return (i >= 0) ? &this->events[i] : 0;
}

bool EventManager::HasEvent(const xString& name) const
{
    return this->FindEventIndex(name) >= 0;
}

// Counts events that are not Direkt and have a positive result.
int EventManager::NumWonEvents() const
{
    int n = 0;
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if ((Event::Direkt != e.GetType()) && (Event::Positive == e.GetResult())) n++;
    }
    return n;
}

// Makes the knowledge button blink for each Knowledge action among the event's positive actions.
// Without the menu or the event, nothing happens.
void EventManager::TaskQueued(const xString& name)
{
    ControlMenuView* menu = ControlMenuView::Find();
    if (!menu) return;
    const Event* e = this->FindEvent(name);
    if (!e) return;
    for (int i = 0; i < e->GetPositiveActions().Size(); i++) {
        const Event::Action& a = e->GetPositiveActions()[i];
        if (Event::Action::Knowledge == a.type) menu->BlinkKnowledgeButton(a.token - Event::Action::FirstKnowledgeToken);
    }
}

// A linear scan that returns the first event that is not Direkt and has the number, or null.
Event* EventManager::FindEventByNumber(int number)
{
    for (int i = 0; i < this->events.Size(); i++) {
        Event& e = this->events[i];
        if ((Event::Direkt != e.GetType()) && (e.GetNumber() == number)) return &e;
    }
    return 0;
}

int EventManager::GetTotalKnowledge(int area) const
{
    x_assert((area >= 0) && (area < NumKnowledgeAreas));
    return this->knowledgeTotals[area];
}

// Sums the values of positive Knowledge actions over events that are not inactive. For example, +5
// and +3 to one area give 8. The totals are reset first, and the function always returns true.
bool EventManager::ComputeKnowledgeTotals()
{
    this->knowledgeTotals.Fill(0);
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if (Event::Inactive == e.GetState()) continue;
        const xArray<Event::Action>& actions = e.GetPositiveActions();
        for (int a = 0; a < actions.Size(); a++) {
            const Event::Action& action = actions[a];
            if (Event::Action::Knowledge != action.type) continue;
            if ((action.token < Event::Action::FirstKnowledgeToken) ||
                (action.token > Event::Action::LastKnowledgeToken)) {
                x_error("Undefined event-type! '%s'!", action.argument.Get());
            }
            this->knowledgeTotals[action.token - Event::Action::FirstKnowledgeToken] += action.value;
        }
    }
    return true;
}
