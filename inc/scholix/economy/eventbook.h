#ifndef SCHOLIX_EVENTBOOK_H
#define SCHOLIX_EVENTBOOK_H
//------------------------------------------------------------------------------
//  EventBook: the game's events as the score, the buildings and the
//  infrastructure ask about them. The game flow's event manager is the one
//  book: it registers itself while it exists, so the layers below the game
//  flow never name it. Without it there are no events.
//------------------------------------------------------------------------------
#include "scholix/economy/soleinstance.h"
#include "util/xstring.h"

class EventBook : public SoleInstance<EventBook> {
public:
    // Whether an event of that name exists.
    virtual bool HasEvent(const xString& name) const = 0;
    // How many events that are not direct ended with a positive result.
    virtual int NumWonEvents() const = 0;
    // A building queued the event `name` as its task: whoever shows the
    // player what a task teaches hears of it.
    virtual void TaskQueued(const xString& name) = 0;
};

#endif
