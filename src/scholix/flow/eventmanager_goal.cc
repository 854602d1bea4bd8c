//------------------------------------------------------------------------------
//  EventManager: what still stands between the level and its end, read from
//  the end events' preconditions, so that the control bar can tell the
//  player which task is still to be answered and where.
//------------------------------------------------------------------------------
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/gametime.h"
#include <unordered_map>

namespace {

// How one event precondition (or a whole event's) stands.
struct Need {
    enum Kind { Done, Open, Never };
    Kind kind = Done;
    // With Open: the task that the player answers next, or null when only
    // steps that happen by themselves are left (a report to arrive, a
    // delay to run out). Always a task that a building offers.
    const Event* task = nullptr;
};

bool IsEventPrecondition(int type)
{
    return (Event::Precondition::EventRight == type) || (Event::Precondition::EventWrong == type) ||
           (Event::Precondition::EventAny == type);
}

// One walk back from the ends. The preconditions of an event are read
// once, however many paths lead to it, so that the walk stays linear in
// the table (it runs at every refresh of the control bar). An event met
// again while its own preconditions are still being read lies on a loop:
// each event on it waits for the next to fire first, so none ever does.
class Walk {
public:
    explicit Walk(EventManager* m) : manager(m) {}

    // What the event preconditions of `e` still need together: never when
    // one can no longer hold, else the first task on the way.
    Need EventNeeds(const Event& e)
    {
        auto seen = this->needs.find(&e);
        if (seen != this->needs.end()) return seen->second.underWay ? NeverNeed() : seen->second.need;
        this->needs[&e].underWay = true;
        Need all;
        const xArray<Event::Precondition>& list = e.GetPreconditions();
        for (int i = 0; i < list.Size(); i++) {
            if (!IsEventPrecondition(list[i].type)) continue;
            const Need one = this->PreconditionNeeds(list[i].argument, list[i].type);
            if (Need::Never == one.kind) {
                all = one;
                break;
            }
            if (Need::Open == one.kind) {
                if (!all.task) all.task = one.task;
                all.kind = Need::Open;
            }
        }
        // The entry may have moved while the preconditions were read.
        Seen& done = this->needs[&e];
        done.underWay = false;
        done.need = all;
        return all;
    }

private:
    struct Seen {
        bool underWay = false;
        Need need;
    };

    static Need NeverNeed()
    {
        Need need;
        need.kind = Need::Never;
        return need;
    }

    // What the precondition of that type on the named event still needs.
    Need PreconditionNeeds(const xString& name, int type)
    {
        const Event* other = this->manager->FindEvent(name);
        if (!other || (Event::Inactive == other->GetState())) return NeverNeed();
        Need need;
        if (Event::Fired == other->GetState()) {
            switch (other->GetResult()) {
            case Event::Positive: need.kind = (Event::Precondition::EventWrong == type) ? Need::Never : Need::Done; break;
            case Event::Negative: need.kind = (Event::Precondition::EventRight == type) ? Need::Never : Need::Done; break;
            default:
                // Handed to a building and not answered yet. A kind that
                // no building offers is decided as it fires; without a
                // result nothing will ever decide it.
                if (!EventManager::FindTaskTemplate(*other)) return NeverNeed();
                need.kind = Need::Open;
                need.task = other;
                break;
            }
            return need;
        }
        // Waiting or pending: the tasks before it come first; one decided
        // at once when it fires leaves nothing for the player to answer.
        need = this->EventNeeds(*other);
        if (Need::Never == need.kind) return need;
        need.kind = Need::Open;
        if (!need.task && EventManager::FindTaskTemplate(*other)) need.task = other;
        return need;
    }

    EventManager* manager;
    std::unordered_map<const Event*, Seen> needs;
};

}  // namespace

EventManager::LevelEndGap EventManager::FindLevelEndGap()
{
    LevelEndGap gap;
    // An end that has started or come leaves nothing to say.
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if (e.EndsLevel() && ((Event::Pending == e.GetState()) || (Event::Fired == e.GetState()))) return gap;
    }
    // The first end in table order that can still come; a level has a
    // second one for a task answered wrong for the last time.
    Walk walk(this);
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if ((Event::Waiting != e.GetState()) || !e.EndsLevel()) continue;
        const Need need = walk.EventNeeds(e);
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
