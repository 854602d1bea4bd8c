//------------------------------------------------------------------------------
//  EventManager: what still stands between the level and its end, read from
//  the end events' preconditions, so that the control bar can tell the
//  player which task is still to be answered and where.
//------------------------------------------------------------------------------
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/gametime.h"

namespace {

// How one event precondition (or a whole event's) stands.
struct Need {
    enum Kind { Done, Open, Never };
    Kind kind = Done;
    // With Open: the task that the player answers next, or null when only
    // steps that happen by themselves are left (a report to arrive, a
    // delay to run out).
    const Event* task = nullptr;
};

// A chain of events is a few links long; anything deeper is a loop in
// the table, which no player can finish.
const int MaxDepth = 32;

bool EndsLevel(const Event& e)
{
    const xArray<Event::Action>& list = e.GetPositiveActions();
    for (int i = 0; i < list.Size(); i++) {
        if (Event::Action::EndLevel == list[i].type) return true;
    }
    return false;
}

bool IsEventPrecondition(int type)
{
    return (Event::Precondition::EventRight == type) || (Event::Precondition::EventWrong == type) ||
           (Event::Precondition::EventAny == type);
}

Need EventNeeds(EventManager* manager, const Event& e, int depth);

// What the precondition of that type on the named event still needs.
Need PreconditionNeeds(EventManager* manager, const xString& name, int type, int depth)
{
    Need need;
    const Event* other = manager->FindEvent(name);
    if (!other || (depth > MaxDepth) || (Event::Inactive == other->GetState())) {
        need.kind = Need::Never;
        return need;
    }
    if (Event::Fired == other->GetState()) {
        switch (other->GetResult()) {
        case Event::Positive: need.kind = (Event::Precondition::EventWrong == type) ? Need::Never : Need::Done; break;
        case Event::Negative: need.kind = (Event::Precondition::EventRight == type) ? Need::Never : Need::Done; break;
        default:
            // Handed to a building and not answered yet.
            need.kind = Need::Open;
            need.task = other;
            break;
        }
        return need;
    }
    // Waiting or pending: the tasks before it come first; one decided at
    // once when it fires leaves nothing for the player to answer.
    need = EventNeeds(manager, *other, depth + 1);
    if (Need::Never == need.kind) return need;
    need.kind = Need::Open;
    if (!need.task && other->IsTaskEvent() && (Event::TaskableDirect != other->GetType())) need.task = other;
    return need;
}

// What the event preconditions of `e` still need together: never when one
// can no longer hold, else the first task on the way.
Need EventNeeds(EventManager* manager, const Event& e, int depth)
{
    Need all;
    const xArray<Event::Precondition>& list = e.GetPreconditions();
    for (int i = 0; i < list.Size(); i++) {
        if (!IsEventPrecondition(list[i].type)) continue;
        const Need one = PreconditionNeeds(manager, list[i].argument, list[i].type, depth);
        if (Need::Never == one.kind) return one;
        if (Need::Open == one.kind) {
            if (!all.task) all.task = one.task;
            all.kind = Need::Open;
        }
    }
    return all;
}

}  // namespace

EventManager::LevelEndGap EventManager::FindLevelEndGap()
{
    LevelEndGap gap;
    // An end that has started or come leaves nothing to say.
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if (EndsLevel(e) && ((Event::Pending == e.GetState()) || (Event::Fired == e.GetState()))) return gap;
    }
    // The first end in table order that can still come; a level has a
    // second one for a task answered wrong for the last time.
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if ((Event::Waiting != e.GetState()) || !EndsLevel(e)) continue;
        const Need need = EventNeeds(this, e, 0);
        if (Need::Never == need.kind) continue;
        if (need.task) {
            gap.task = need.task;
        } else if (GameTime::Instance()->GetTimeStamp() < e.GetDate()) {
            gap.waitsForDate = true;
            gap.date = e.GetDate();
        }
        return gap;
    }
    return gap;
}
