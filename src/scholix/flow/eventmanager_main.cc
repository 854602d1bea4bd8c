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

EventManager* EventManager::Singleton = 0;
xClass* EventManager::conterminationClass = 0;

namespace {
const char* const kEventsData = "data:tables/eventsdata.xml";
const char* const kEventsLocale = "data:tables/eventslocale.xml";
const char* const kEvents = "data:tables/events.xml";

unsigned RealSeedClock()
{
    return unsigned(time(0));
}

size_t NameHash(const xString& name)
{
    return std::hash<std::string_view>()(std::string_view(name.Get(), size_t(name.Length())));
}
}

EventManager::SeedClock EventManager::seedClock = RealSeedClock;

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

void EventManager::SetSeedClock(SeedClock clock)
{
    seedClock = clock ? clock : RealSeedClock;
}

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

void EventManager::Close()
{
    x_assert(this->isOpen);
    this->player.Close();
    this->pendingEvents.Clear();
    this->events.Clear();
    this->eventsByName.clear();
    this->knowledgeTotals.Fill(0);
    this->taskSetsLoaded = false;
    this->isOpen = false;
}

Event& EventManager::GetEvent(int i)
{
    x_assert(i >= 0 && i < this->events.Size());
    return this->events[i];
}

int EventManager::FindEventIndex(const xString& name) const
{
    // Names that share a hash, and an event named twice, each have an
    // entry; the first in table order wins.
    int first = -1;
    const auto range = this->eventsByName.equal_range(NameHash(name));
    for (auto it = range.first; it != range.second; ++it) {
        const int i = it->second;
        if (((first < 0) || (i < first)) && (this->events[i].GetName() == name)) first = i;
    }
    return first;
}

void EventManager::IndexEvent(int i)
{
    x_assert((i >= 0) && (i < this->events.Size()));
    this->eventsByName.emplace(NameHash(this->events[i].GetName()), i);
}

void EventManager::IndexEvents()
{
    this->eventsByName.clear();
    this->eventsByName.reserve(size_t(this->events.Size()));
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

int EventManager::NumWonEvents() const
{
    int n = 0;
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if ((Event::Direkt != e.GetType()) && (Event::Positive == e.GetResult())) n++;
    }
    return n;
}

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
