#ifndef SCHOLIX_EVENT_H
#define SCHOLIX_EVENT_H
//------------------------------------------------------------------------------
//  Event: one scripted happening or task of a level, held by value in the
//  event manager's list. This record keeps what the economy reads back
//  (name, type, result and the actions with their values); dates,
//  preconditions and the life cycle come with the event table.
//------------------------------------------------------------------------------
#include "util/xarray.h"
#include "util/xstring.h"

class Event {
public:
    enum Type {
        InvalidType = 0,
        Renaturierung = 1,
        Landwirtschaft = 2,
        Mikroflorantis = 3,
        Genetik = 4,
        HumanFlorantis = 5,
        TaskableDirect = 6,
        // Decided at once, outside the task sets; winning one earns no score.
        Direkt = 7,
    };
    enum Result {
        InvalidResult = 0,
        Positive = 1,
        Negative = 2,
    };

    struct Action {
        Action() : type(0), value(0) {}
        Action(int t, int v) : type(t), value(v) {}
        int type;
        int value;
    };

    Event() : type(InvalidType), result(InvalidResult), preActions(16, 16), positiveActions(16, 16),
              negativeActions(16, 16) {}

    bool IsTaskEvent() const { return Direkt != this->type; }

    xString name;
    int type;
    int result;
    xArray<Action> preActions;
    xArray<Action> positiveActions;
    xArray<Action> negativeActions;
};

#endif
