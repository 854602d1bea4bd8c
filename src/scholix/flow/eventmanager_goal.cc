//------------------------------------------------------------------------------
//  EventManager: what still stands between the level and its end, read from
//  the end events' preconditions, so that the control bar can tell the
//  player which task is still to be answered and where.
//------------------------------------------------------------------------------
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/gametime.h"
#include <climits>
#include <cstddef>
#include <vector>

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
//
// The walk goes depth first, in the order of the preconditions, but keeps
// the events whose preconditions are being read on a stack of its own: a
// table may chain any number of events, each waiting for the one before.
class Walk {
public:
    explicit Walk(EventManager* m) : manager(m), seen(size_t(m->GetNumEvents())) {}

    // What the event preconditions of `e` still need together: never when
    // one can no longer hold, else the first task on the way.
    Need EventNeeds(const Event& e)
    {
        Seen& first = this->SeenOf(e);
        if (first.read) return first.need;
        if (first.underWay) return NeverNeed();
        first.underWay = true;
        this->open.clear();
        this->open.push_back(Reading{&e, 0, Need()});
        Need done;
        while (!this->open.empty()) {
            const Event* later = this->ReadOn(this->open.back());
            if (later) {
                // Its preconditions first; the event before is read on
                // once they are.
                this->SeenOf(*later).underWay = true;
                this->open.push_back(Reading{later, 0, Need()});
                continue;
            }
            const Event* read = this->open.back().event;
            done = this->open.back().all;
            this->open.pop_back();
            Seen& s = this->SeenOf(*read);
            s.underWay = false;
            s.read = true;
            s.need = done;
            if (!this->open.empty()) Take(this->open.back(), AfterEvent(*read, done));
        }
        return done;
    }

private:
    struct Seen {
        bool underWay = false;
        bool read = false;
        Need need;
    };
    // An event whose preconditions are being read.
    struct Reading {
        const Event* event;
        // The next precondition to read; past the end once one can never
        // hold.
        int next;
        // What those read so far need together.
        Need all;
    };

    static Need NeverNeed()
    {
        Need need;
        need.kind = Need::Never;
        return need;
    }

    Seen& SeenOf(const Event& e)
    {
        const ptrdiff_t i = &e - &this->manager->GetEvent(0);
        x_assert((i >= 0) && (size_t(i) < this->seen.size()));
        return this->seen[size_t(i)];
    }

    // Adds what the next precondition of `r` needs, and moves on to the
    // one after it.
    static void Take(Reading& r, const Need& one)
    {
        if (Need::Never == one.kind) {
            r.all = one;
            r.next = INT_MAX;
            return;
        }
        if (Need::Open == one.kind) {
            if (!r.all.task) r.all.task = one.task;
            r.all.kind = Need::Open;
        }
        r.next++;
    }

    // Reads the preconditions of `r` on from the next one. Returns a
    // waiting or pending event whose own preconditions are to be read
    // first, or null once `r` is read.
    const Event* ReadOn(Reading& r)
    {
        const xArray<Event::Precondition>& list = r.event->GetPreconditions();
        while (r.next < list.Size()) {
            const Event::Precondition& p = list[r.next];
            if (!IsEventPrecondition(p.type)) {
                r.next++;
                continue;
            }
            const Event* other = this->manager->FindEvent(p.argument);
            if (!other || (Event::Inactive == other->GetState())) {
                Take(r, NeverNeed());
            } else if (Event::Fired == other->GetState()) {
                Take(r, FiredNeeds(*other, p.type));
            } else {
                const Seen& s = this->SeenOf(*other);
                if (!s.read && !s.underWay) return other;
                Take(r, AfterEvent(*other, s.read ? s.need : NeverNeed()));
            }
        }
        return nullptr;
    }

    // What a precondition of that type on a fired event still needs.
    static Need FiredNeeds(const Event& other, int type)
    {
        Need need;
        switch (other.GetResult()) {
        case Event::Positive: need.kind = (Event::Precondition::EventWrong == type) ? Need::Never : Need::Done; break;
        case Event::Negative: need.kind = (Event::Precondition::EventRight == type) ? Need::Never : Need::Done; break;
        default:
            // Handed to a building and not answered yet. A kind that
            // no building offers is decided as it fires; without a
            // result nothing will ever decide it.
            if (!EventManager::FindTaskTemplate(other)) return NeverNeed();
            need.kind = Need::Open;
            need.task = &other;
            break;
        }
        return need;
    }

    // What a precondition on a waiting or pending event still needs, given
    // what that event's own preconditions need: the tasks before it come
    // first; one decided at once when it fires leaves nothing for the
    // player to answer.
    static Need AfterEvent(const Event& other, Need need)
    {
        if (Need::Never == need.kind) return need;
        need.kind = Need::Open;
        if (!need.task && EventManager::FindTaskTemplate(other)) need.task = &other;
        return need;
    }

    EventManager* manager;
    std::vector<Seen> seen;
    std::vector<Reading> open;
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
