//------------------------------------------------------------------------------
//  EventManager at run time: the firing interval, preconditions, starting
//  and firing events, the loop re-arm, and the state text of saved games.
//------------------------------------------------------------------------------
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/building.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/network/techtreemanager.h"
#include "gameutil/audioplayer.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

double Now()
{
    return GameTime::Instance()->GetSystemTime();
}

// Actions that show something to the player: while a narration plays or
// may be about to, no other event holding one starts.
bool IsMessageAction(int type)
{
    return (Event::Action::Ticker == type) || (Event::Action::Picture == type) || (Event::Action::Text == type) ||
           (Event::Action::Audio == type);
}

bool HoldsMessageAction(const xArray<Event::Action>& list)
{
    for (int i = 0; i < list.Size(); i++) {
        if (IsMessageAction(list[i].type)) return true;
    }
    return false;
}

bool HoldsMessageAction(const Event& e)
{
    return HoldsMessageAction(e.GetPreActions()) || HoldsMessageAction(e.GetPositiveActions()) ||
           HoldsMessageAction(e.GetNegativeActions());
}

// The actions of the list that show nothing to the player.
xArray<Event::Action> WithoutMessages(const xArray<Event::Action>& list)
{
    xArray<Event::Action> out;
    for (int i = 0; i < list.Size(); i++) {
        if (!IsMessageAction(list[i].type)) out.Append(list[i]);
    }
    return out;
}

// An event that waits for reports announces them as it starts ("read
// their report"), one interval after they arrived. A player who has read
// every one of them meanwhile (also in a game saved and loaded since)
// would be sent to what they know: the announcement is left out, the
// event's other actions run. The read state is the game master's, which
// saved games carry.
bool WaitsOnlyForReadReports(const Event& e)
{
    if (!GameMaster::HasInstance() || !GameMaster::Instance()->CommunicationsLoaded()) return false;
    GameMaster* gm = GameMaster::Instance();
    bool waits = false;
    const xArray<Event::Precondition>& list = e.GetPreconditions();
    for (int i = 0; i < list.Size(); i++) {
        const Event::Precondition& p = list[i];
        if (Event::Precondition::Communication != p.type) continue;
        int index = -1;
        if (!gm->FindCommunication(p.argument, index) || !gm->IsCommunicationAvailable(p.argument) ||
            gm->IsCommunicationUnread(index)) {
            return false;
        }
        waits = true;
    }
    return waits;
}

bool Compare(int d, const Event::Precondition& p)
{
    switch (p.comparison) {
    case Event::Precondition::Greater: return d > p.value;
    case Event::Precondition::Less: return d < p.value;
    default: return d == p.value;
    }
}

bool SomeBuildingInState(StructureRegistry* registry, int spec)
{
    for (int i = 0; i < registry->CountBuildingsBySpecialization(spec); i++) {
        int state = registry->GetBuildingBySpecialization(spec, i)->GetState();
        if ((Structure::Idle == state) || (Structure::Working == state)) return true;
    }
    return false;
}

bool EventFired(EventManager* manager, const xString& name, bool positive, bool negative)
{
    Event* other = manager->FindEvent(name);
    x_assert(other);
    if (Event::Fired != other->GetState()) return false;
    return (positive && (Event::Positive == other->GetResult())) ||
           (negative && (Event::Negative == other->GetResult()));
}

// Whether the game can have handed out the task of an event in that
// state: a task goes to a building as its event fires, and a looping event
// that has fired before waits for its next round while a building may
// still hold the task of the last one. Whether it is decided is another
// matter (earlier versions left decided tasks at buildings).
bool MayBeHeld(Event::State state, int loopCount, int maxLoopCount)
{
    if (Event::Fired == state) return true;
    const bool betweenRounds = (Event::Waiting == state) || (Event::Pending == state);
    return betweenRounds && (maxLoopCount > 0) && (loopCount < maxLoopCount);
}

// A task a building holds, with its event.
struct HeldTask {
    Building* building;
    Event* event;
};

// Every task that a building of the open town holds, in building and queue
// order; a task that names no event of the table is left out.
std::vector<HeldTask> FindHeldTasks(EventManager* manager)
{
    std::vector<HeldTask> held;
    if (!Infrastructure::HasInstance() || !Infrastructure::Instance()->IsOpen()) return held;
    for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        Building* b = static_cast<Building*>(c);
        for (int i = 0; i < b->GetNumTasks(); i++) {
            if (Event* e = manager->FindEvent(b->GetTask(i))) held.push_back(HeldTask{b, e});
        }
    }
    return held;
}

}  // namespace

//------------------------------------------------------------------------------
//  results

// A decided task sends nobody to its building any more: its narration
// goes before the answer's own is queued, which then keeps its 2 s.
void Event::SetPositiveResult()
{
    this->SetResult(Positive);
    EventManager::Instance()->GetPlayer().DropTaskNarration(this->name);
    EventManager::Instance()->PlayActions(this->positiveActions, EventActionPlayer::PositiveActions);
}

void Event::SetNegativeResult()
{
    this->SetResult(Negative);
    EventManager::Instance()->GetPlayer().DropTaskNarration(this->name);
    EventManager::Instance()->PlayActions(this->negativeActions, EventActionPlayer::NegativeActions);
}

void EventManager::PlayActions(const xArray<Event::Action>& list, int kind)
{
    x_assert((kind >= EventActionPlayer::PreActions) && (kind <= EventActionPlayer::NegativeActions));
    this->player.Play(list, kind);
}

//------------------------------------------------------------------------------
//  the firing interval

void EventManager::OnNewMonth(int /*month*/)
{
    if (++this->monthCounter < GameMaster::Instance()->GetEventFireIntervall()) return;
    this->monthCounter = 0;
    // An event started here counts for the tests of those after it.
    for (int i = 0; i < this->events.Size(); i++) {
        Event& e = this->events[i];
        if ((Event::Waiting == e.GetState()) && this->CheckPrecondition(e)) this->StartEvent(e);
    }
}

bool EventManager::CheckPrecondition(Event& e)
{
    x_assert(Event::Inactive != e.GetState());
    if (GameTime::Instance()->GetTimeStamp() < e.GetDate()) return false;
    if (e.IsTaskEvent() && (Event::TaskableDirect != e.GetType()) && !this->FindTaskBuilding(e)) return false;
    if (HoldsMessageAction(e) && this->IsNarrationBusy()) return false;

    // Every precondition is tested; communications come last.
    bool othersHold = true;
    bool communicationsHold = true;
    StructureRegistry* registry = StructureRegistry::Instance();
    const xArray<Event::Precondition>& list = e.GetPreconditions();
    for (int i = 0; i < list.Size(); i++) {
        const Event::Precondition& p = list[i];
        bool holds = false;
        switch (p.type) {
        case Event::Precondition::Building: {
            Structure* t =
                StructureFactory::Instance()->FindTemplateBySpecialization(StructureSpecialization::FromString(p.argument));
            x_assert(t);
            holds = TechTreeManager::Instance()->IsStructureEnabled(xString(t->GetName()));
            break;
        }
        case Event::Precondition::BuildingExists:
            holds = SomeBuildingInState(registry, StructureSpecialization::FromString(p.argument));
            break;
        case Event::Precondition::EventRight: holds = EventFired(this, p.argument, true, false); break;
        case Event::Precondition::EventWrong: holds = EventFired(this, p.argument, false, true); break;
        case Event::Precondition::EventAny: holds = EventFired(this, p.argument, true, true); break;
        case Event::Precondition::BuildingIdle: holds = registry->CountBuildingsByState(Structure::Idle) > 0; break;
        case Event::Precondition::NoBuilding:
            holds = 0 == registry->CountBuildingsBySpecialization(StructureSpecialization::FromString(p.argument));
            break;
        case Event::Precondition::Money: holds = Compare(GameScore::Instance()->GetMoney(), p); break;
        case Event::Precondition::Wage: holds = Compare(GameMaster::Instance()->GetCurrentWage(), p); break;
        case Event::Precondition::Rena: holds = Compare(Renaturation::Instance()->GetPercentage(), p); break;
        case Event::Precondition::Contermination: {
            holds = Compare(registry->CountBuildingsByClass(GetConterminationClass()), p);
            break;
        }
        case Event::Precondition::Communication:
            holds = GameMaster::Instance()->IsCommunicationAvailable(p.argument);
            if (!holds) communicationsHold = false;
            continue;
        default: x_assert(!"valid precondition type");
        }
        if (!holds) othersHold = false;
    }
    if (!othersHold) return false;
    if (communicationsHold) return true;
    // The event starts at a later interval, once the communications it
    // waits for have arrived.
    for (int i = 0; i < list.Size(); i++) {
        const Event::Precondition& p = list[i];
        if ((Event::Precondition::Communication == p.type) && !GameMaster::Instance()->IsCommunicationAvailable(p.argument)) {
            GameMaster::Instance()->ActivateCommunication(p.argument);
        }
    }
    return false;
}

Structure* EventManager::FindTaskTemplate(const Event& e)
{
    switch (e.GetType()) {
    case Event::Renaturierung:
        return StructureFactory::Instance()->FindTemplateBySpecialization(
            StructureSpecialization::FromString(xString("Gaertnerei")));
    case Event::Landwirtschaft:
    case Event::Mikroflorantis:
    case Event::Genetik:
    case Event::HumanFlorantis:
        // Event types 2..5 are the knowledge areas 1..4.
        return StructureFactory::Instance()->FindResearchLabOrNull(e.GetType() - Event::Renaturierung);
    default: return 0;
    }
}

bool EventManager::TakesTasks(const Building* b)
{
    // A task waits only where a click opens its page: on a building that
    // stands, idle or working, as the feedback manager picks them. One
    // still under the placement tool may be cancelled, one being built
    // opens nothing yet (it takes the task once finished), and one being
    // torn down or burnt down is gone once the day ends.
    const int state = b->GetState();
    return (Structure::Idle == state) || (Structure::Working == state);
}

Building* EventManager::FindTaskBuilding(const Event& e) const
{
    // Reading the table made sure that a building task's template is
    // there; any other event, whatever its state, has no building.
    Structure* t = FindTaskTemplate(e);
    if (!t) return 0;
    Infrastructure* infra = Infrastructure::Instance();
    Building* b = infra->FindNextBuildingBySpecialization(t->GetSpecialization(), 0);
    while (b && !TakesTasks(b)) b = infra->FindNextBuildingBySpecialization(t->GetSpecialization(), b);
    return b;
}

Building* EventManager::FindTaskBuildingToCome(const Event& e) const
{
    Structure* t = FindTaskTemplate(e);
    if (!t) return 0;
    Infrastructure* infra = Infrastructure::Instance();
    const int spec = t->GetSpecialization();
    Building* b = infra->FindNextBuildingBySpecialization(spec, 0);
    while (b && (Structure::Build != b->GetState())) b = infra->FindNextBuildingBySpecialization(spec, b);
    return b;
}

Building* EventManager::FindTaskHolder(const Event& e) const
{
    if (!Infrastructure::HasInstance() || !Infrastructure::Instance()->IsOpen()) return 0;
    const char* name = e.GetName().Get();
    // Any kind of building: a level script may have put the task anywhere.
    for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        Building* b = static_cast<Building*>(c);
        if (TakesTasks(b) && b->HasTask(name)) return b;
    }
    return 0;
}

void EventManager::HandOutLostTasks()
{
    if (!Infrastructure::HasInstance() || !Infrastructure::Instance()->IsOpen()) return;
    this->TakeDecidedTasks();
    for (int i = 0; i < this->events.Size(); i++) {
        Event& e = this->events[i];
        // Handed out and not decided yet: some building must hold it.
        if ((Event::Fired != e.GetState()) || (Event::InvalidResult != e.GetResult())) continue;
        if (!e.IsBuildingTask()) continue;
        const char* name = e.GetName().Get();
        bool held = false;
        for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            Building* b = static_cast<Building*>(c);
            if (!b->HasTask(name)) continue;
            // The marker and the page leave a building that is going.
            if (TakesTasks(b)) held = true;
            else b->RemoveTask(name);
        }
        if (held) continue;
        // Without a building of its kind the task stays given out, and
        // the next one built takes it.
        if (Building* b = this->FindTaskBuilding(e)) this->GiveTask(*b, e);
    }
}

bool EventManager::SettleTasksAfterLoad(xString& reason)
{
    const std::vector<HeldTask> held = FindHeldTasks(this);
    for (const HeldTask& h : held) {
        const Event& e = *h.event;
        if (!MayBeHeld(e.GetState(), e.GetLoopCount(), e.GetMaxLoopCount())) {
            reason.Format("building '%s' holds the task '%s', which was never handed out", h.building->GetName(),
                          e.GetName().Get());
            return false;
        }
    }
    this->TakeDecidedTasks();
    for (const HeldTask& h : held) {
        Event& e = *h.event;
        if (Event::InvalidResult != e.GetResult()) continue;
        // One holder, of the kind whose page the task is, in the order the
        // hand-over walks the buildings. Reading the table made sure that
        // a building task's template is there; any other kind has none.
        const Structure* t = FindTaskTemplate(e);
        const char* name = e.GetName().Get();
        if (!t) {
            // No building offers its page: a click would open the bare
            // event window, whose answer decides the event out of its
            // schedule. The event itself goes on as its state says.
            for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
                static_cast<Building*>(c)->RemoveTask(name);
            }
            continue;
        }
        const int spec = t->GetSpecialization();
        Building* keep = 0;
        bool moved = false;
        for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            Building* b = static_cast<Building*>(c);
            if (!b->HasTask(name)) continue;
            if (!keep && (b->GetSpecialization() == spec) && TakesTasks(b)) {
                keep = b;
            } else {
                b->RemoveTask(name);
                moved = true;
            }
        }
        if (!keep && moved) {
            if (Building* b = this->FindTaskBuilding(e)) this->GiveTask(*b, e);
        }
    }
    return true;
}

void EventManager::TakeDecidedTasks()
{
    // A decided task is not offered again: its answer would play the
    // event's result a second time.
    for (xRoot* c = Infrastructure::Instance()->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
        Building* b = static_cast<Building*>(c);
        for (int i = b->GetNumTasks() - 1; i >= 0; i--) {
            const Event* e = this->FindEvent(b->GetTask(i));
            if (e && (Event::InvalidResult != e->GetResult())) b->RemoveTask(e->GetName().Get());
        }
    }
}

void EventManager::GiveTask(Building& b, const Event& e)
{
    AudioPlayer::Instance()->StartSound("BuildingTask");
    b.AddTask(e.GetName().Get());
}

bool EventManager::IsNarrationBusy() const
{
    if (this->player.IsPlaying()) return true;
    for (int i = 0; i < this->pendingEvents.Size(); i++) {
        if (HoldsMessageAction(*this->pendingEvents[i])) return true;
    }
    return false;
}

//------------------------------------------------------------------------------
//  starting and firing

void EventManager::PlayPreActions(const Event& e, double startTime)
{
    const xArray<Event::Action> list =
        WaitsOnlyForReadReports(e) ? WithoutMessages(e.GetPreActions()) : e.GetPreActions();
    // A building task's narration sends the pupil to the building and is
    // dropped once the task is decided (an event decided as it fires
    // announces nothing to be answered).
    if (e.IsBuildingTask()) this->player.PlayTask(list, startTime, e.GetName());
    else this->player.Play(list, EventActionPlayer::PreActions, startTime);
}

void EventManager::StartEvent(Event& e)
{
    x_assert(Event::Waiting == e.GetState());
    // The ticker line and the narration of a building's task send the
    // player to that building: they come as the task is handed over, when
    // the event fires, so that a click there opens the task's page.
    if (!e.IsBuildingTask()) this->PlayPreActions(e, Now());
    e.SetState(Event::Pending);
    e.SetFireTime(Now() + e.GetDelay());
    this->pendingEvents.Append(&e);
}

void EventManager::ProcessPendingEvents()
{
    double now = Now();
    int i = 0;
    while (i < this->pendingEvents.Size()) {
        Event* e = this->pendingEvents[i];
        x_assert(Event::Pending == e->GetState());
        if (e->GetFireTime() > now) {
            i++;
            continue;
        }
        // The later entries move up; the walk goes on at the same place.
        this->pendingEvents.Erase(i);
        this->FireEvent(*e);
        if (e->GetMaxLoopCount() > 0) {
            // A task that found no building on its last round has no
            // firing left to count; the count never goes below 0.
            if (e->GetLoopCount() > 0) e->SetLoopCount(e->GetLoopCount() - 1);
            if (e->GetLoopCount() > 0) {
                e->SetDate(GameTime::Instance()->GetTimeStamp().AddDays(e->GetLoopDelay()));
                e->SetState(Event::Waiting);
            }
        }
    }
}

void EventManager::FireEvent(Event& e)
{
    x_assert((e.GetType() > Event::InvalidType) && (e.GetType() <= Event::Direkt));
    if ((Event::Direkt == e.GetType()) || (Event::TaskableDirect == e.GetType())) {
        e.SetState(Event::Fired);
        e.SetPositiveResult();
        return;
    }
    Building* b = this->FindTaskBuilding(e);
    // A building still holding this task from an earlier round cannot take
    // it again: it counts as no building, and the event waits.
    if (b && b->HasTask(e.GetName().Get())) b = 0;
    if (!b) {
        e.SetState(Event::Waiting);
        return;
    }
    // The task is open until it is answered: a looping event's later round
    // asks again, whatever the earlier round's answer was, with every
    // attempt the task allows.
    e.SetResult(Event::InvalidResult);
    e.SetAttempts(0);
    this->GiveTask(*b, e);
    e.SetState(Event::Fired);
    // The narration keeps its place in time from the start (it is due by
    // now, after the delay): it comes with the task, not 2 s later.
    this->PlayPreActions(e, e.GetFireTime() - e.GetDelay());
}

void EventManager::Trigger()
{
    this->gameCalls.trigger++;
    // Before the firing: a task lost with its building since the last
    // frame, or in a game saved after such a loss, is handed out again.
    this->HandOutLostTasks();
    this->ProcessPendingEvents();
    this->player.Trigger();
}

//------------------------------------------------------------------------------
//  state text

namespace {

// The loop part of waiting and pending entries.
void AppendLoop(std::string& s, const Event& e)
{
    if (e.GetMaxLoopCount() <= 0) return;
    char part[64];
    snprintf(part, sizeof(part), ",%d,%d,%d,%d", e.GetLoopCount(), e.GetDate().GetYear(), e.GetDate().GetMonth(),
             e.GetDate().GetDay());
    s += part;
}

bool ParseInt(const xString& field, int& v)
{
    const char* text = field.Get();
    char* end = 0;
    errno = 0;
    long l = strtol(text, &end, 10);
    if ((end == text) || (0 != *end) || (ERANGE == errno) || (l < INT_MIN) || (l > INT_MAX)) return false;
    v = int(l);
    return true;
}

bool ParseDouble(const xString& field, double& v)
{
    const char* text = field.Get();
    char* end = 0;
    v = strtod(text, &end);
    return (end != text) && (0 == *end) && std::isfinite(v);
}

// One entry of a state text, checked before anything changes.
struct Entry {
    Event* event = 0;
    Event::State state = Event::Inactive;
    double fireTime = 0.0;
    Event::Result result = Event::InvalidResult;
    int attempts = 0;
    bool hasLoop = false;
    int loopCount = 0;
    GameTimeStamp date;
};

// The latest year a saved date may name, as the game state's clock line.
const int kMaxYear = GameTimeStamp::MaxYear;

bool ParseLoop(const xArray<xString>& f, int first, Entry& entry, xString& reason)
{
    const Event& e = *entry.event;
    if (e.GetMaxLoopCount() <= 0) return true;
    int v[4];
    for (int i = 0; i < 4; i++) {
        if ((first + i >= f.Size()) || !ParseInt(f[first + i], v[i])) {
            reason.Format("event '%s': missing or non-numeric loop count or date", e.GetName().Get());
            return false;
        }
    }
    if ((v[0] < 0) || (v[0] > e.GetMaxLoopCount())) {
        reason.Format("event '%s': loop count %d outside 0..%d", e.GetName().Get(), v[0], e.GetMaxLoopCount());
        return false;
    }
    // A date the game gives: the table's year or a day the clock reached.
    if ((v[1] < 0) || (v[1] > kMaxYear) || (v[2] < 0) || (v[2] > GameTimeStamp::MonthsPerYear) || (v[3] < 0) ||
        (v[3] > GameTimeStamp::DaysPerMonth)) {
        reason.Format("event '%s': no date %d-%d-%d", e.GetName().Get(), v[1], v[2], v[3]);
        return false;
    }
    entry.hasLoop = true;
    entry.loopCount = v[0];
    entry.date = GameTimeStamp(0.0, v[1], v[2], v[3]);
    return true;
}

// Whether the event preconditions of every entry started or fired are met
// by the results the entries give; false with the reason otherwise.
bool EventPreconditionsHold(EventManager* manager, const std::vector<Entry>& entries,
                            const std::unordered_map<const Event*, const Entry*>& byEvent, xString& reason)
{
    for (const Entry& entry : entries) {
        if ((Event::Pending != entry.state) && (Event::Fired != entry.state)) continue;
        const xArray<Event::Precondition>& list = entry.event->GetPreconditions();
        for (int i = 0; i < list.Size(); i++) {
            const Event::Precondition& p = list[i];
            bool right = false, wrong = false;
            switch (p.type) {
            case Event::Precondition::EventRight: right = true; break;
            case Event::Precondition::EventWrong: wrong = true; break;
            case Event::Precondition::EventAny: right = wrong = true; break;
            default: continue;
            }
            const auto it = byEvent.find(manager->FindEvent(p.argument));
            const Entry* other = (byEvent.end() == it) ? nullptr : it->second;
            if (other && (Event::Fired == other->state) &&
                ((right && (Event::Positive == other->result)) || (wrong && (Event::Negative == other->result)))) {
                continue;
            }
            reason.Format("event '%s' is %s, yet its precondition %s=\"%s\" is unmet", entry.event->GetName().Get(),
                          (Event::Pending == entry.state) ? "pending" : "fired", Event::Precondition::TypeToString(p.type),
                          p.argument.Get());
            return false;
        }
    }
    return true;
}

}  // namespace

std::string EventManager::StateToString() const
{
    // The table may be as long as a level needs: the text is not held in
    // an engine string, whose length is bounded.
    std::string s;
    char number[32];
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        switch (e.GetState()) {
        case Event::Waiting:
            s += "waiting(";
            s += e.GetName().Get();
            AppendLoop(s, e);
            s += ")_";
            break;
        case Event::Pending: {
            s += "pending(";
            s += e.GetName().Get();
            // A fire time is a clock value of the game; "%.6f" of the
            // largest double takes some 320 characters.
            std::vector<char> time(400);
            snprintf(time.data(), time.size(), ",%.6f", e.GetFireTime());
            s += time.data();
            AppendLoop(s, e);
            s += ")_";
            break;
        }
        case Event::Fired:
            s += "fired(";
            s += e.GetName().Get();
            s += ",";
            s += Event::ResultToString(e.GetResult());
            snprintf(number, sizeof(number), ",%d)_", e.GetAttempts());
            s += number;
            break;
        default: break;
        }
    }
    return s;
}

bool EventManager::StringToState(const char* text, xString& reason)
{
    std::vector<Entry> entries;
    // Each event's entry, to find it in constant time: a table may have a
    // hundred thousand events.
    std::unordered_map<const Event*, const Entry*> byEvent;
    const std::vector<std::string> parts = xSplitPieces(text, "_");
    // Room for every entry at once: the map points into the vector.
    entries.reserve(parts.size());
    byEvent.reserve(parts.size());
    for (const std::string& part : parts) {
        // The fields are names and numbers: none is longer than a name of
        // the table can be.
        xArray<xString> f;
        for (const std::string& field : xSplitPieces(part.c_str(), "(,)")) {
            if (field.size() > xString::MaxLength) {
                reason.Format("entry '%.64s...' has a field of %zu characters, longer than any name", part.c_str(),
                              field.size());
                return false;
            }
            f.Append(xString(field.c_str()));
        }
        if (f.Size() < 2) {
            reason.Format("entry '%s' names no event", part.c_str());
            return false;
        }
        Entry entry;
        entry.event = this->FindEvent(f[1]);
        if (!entry.event) {
            reason.Format("unknown event '%s'", f[1].Get());
            return false;
        }
        if (byEvent.count(entry.event)) {
            reason.Format("event '%s' named twice", f[1].Get());
            return false;
        }
        if (f[0] == "waiting") {
            entry.state = Event::Waiting;
            if (!ParseLoop(f, 2, entry, reason)) return false;
        } else if (f[0] == "fired") {
            entry.state = Event::Fired;
            if (f.Size() < 4) {
                reason.Format("event '%s': missing result or attempts", f[1].Get());
                return false;
            }
            if (f[2] == "InvalidResult") entry.result = Event::InvalidResult;
            else if (f[2] == "Positive") entry.result = Event::Positive;
            else if (f[2] == "Negative") entry.result = Event::Negative;
            else {
                reason.Format("event '%s': unknown result '%s'", f[1].Get(), f[2].Get());
                return false;
            }
            if (!ParseInt(f[3], entry.attempts) || (entry.attempts < 0) || (entry.attempts > Event::MaxAttempts)) {
                reason.Format("event '%s': bad attempts '%s'", f[1].Get(), f[3].Get());
                return false;
            }
        } else if (f[0] == "pending") {
            entry.state = Event::Pending;
            if ((f.Size() < 3) || !ParseDouble(f[2], entry.fireTime)) {
                reason.Format("event '%s': missing or non-numeric fire time", f[1].Get());
                return false;
            }
            if (!ParseLoop(f, 3, entry, reason)) return false;
        } else {
            reason.Format("unknown entry '%s'", f[0].Get());
            return false;
        }
        // Decided at once as it fires: no game has one fired and open.
        if ((Event::Fired == entry.state) && (Event::InvalidResult == entry.result) && !entry.event->IsBuildingTask()) {
            reason.Format("event '%s' is decided as it fires, yet fired without a result", f[1].Get());
            return false;
        }
        entries.push_back(entry);
        byEvent[entry.event] = &entries.back();
    }
    // Every game of a level with events has one on: without any, no end
    // can come.
    if (entries.empty() && this->LevelHasEvents()) {
        reason = "no event is waiting, started or fired, yet the level has events";
        return false;
    }
    // An event starts only once the events it waits for have fired with
    // the result it asks for, and those stay so (a looping event stays
    // fired only after its last round): an event started or fired while
    // the text has one it waits for otherwise is where no game goes.
    if (!EventPreconditionsHold(this, entries, byEvent, reason)) return false;
    // The buildings of a running game, or those the saved game made so far,
    // hold only tasks that were handed out.
    for (const HeldTask& h : FindHeldTasks(this)) {
        Event::State state = Event::Inactive;
        int loopCount = h.event->GetLoopCount();
        const auto it = byEvent.find(h.event);
        if (byEvent.end() != it) {
            state = it->second->state;
            if (it->second->hasLoop) loopCount = it->second->loopCount;
        }
        if (!MayBeHeld(state, loopCount, h.event->GetMaxLoopCount())) {
            reason.Format("event '%s' was never handed out, yet building '%s' holds its task", h.event->GetName().Get(),
                          h.building->GetName());
            return false;
        }
    }

    // The text is sound: from here on nothing fails. What it does not say
    // is as a fresh game from the table has it.
    this->pendingEvents.Clear();
    for (int i = 0; i < this->events.Size(); i++) {
        Event& e = this->events[i];
        e.SetState(Event::Inactive);
        e.SetResult(Event::InvalidResult);
        e.SetAttempts(0);
    }
    for (const Entry& entry : entries) {
        Event& e = *entry.event;
        e.SetState(entry.state);
        if (entry.hasLoop) {
            e.SetLoopCount(entry.loopCount);
            e.SetDate(entry.date);
        }
        if (Event::Fired == entry.state) {
            e.SetResult(entry.result);
            e.SetAttempts(entry.attempts);
        } else if (Event::Pending == entry.state) {
            e.SetFireTime(entry.fireTime);
            // The order of the text is the firing order.
            this->pendingEvents.Append(&e);
        }
    }
    this->ComputeKnowledgeTotals();
    // The saved states stand for the task sets: they are not applied again.
    this->SetTaskSetsLoaded(true);
    return true;
}
