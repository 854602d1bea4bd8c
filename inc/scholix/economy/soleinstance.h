#ifndef SCHOLIX_SOLEINSTANCE_H
#define SCHOLIX_SOLEINSTANCE_H
//------------------------------------------------------------------------------
//  SoleInstance<I>: the slot through which a lower folder of the economy
//  reaches the one object that implements its interface I, an object of a
//  higher folder (I derives from SoleInstance<I>). The object fills the
//  slot while it lives: its construction registers it, its destruction
//  clears it. So the lower folder names only its own interface, and asks
//  Current() whether such an object exists right now.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

template <class I> class SoleInstance {
public:
    // The object that implements I, or null.
    static I* Current() { return static_cast<I*>(current); }

protected:
    // The slot holds the base: while the base is made or unmade the object
    // is no I yet (or no more), so it is only cast down once it is whole.
    SoleInstance()
    {
        x_assert(0 == current);
        current = this;
    }
    virtual ~SoleInstance()
    {
        x_assert(this == current);
        current = 0;
    }

private:
    SoleInstance(const SoleInstance&) = delete;
    SoleInstance& operator=(const SoleInstance&) = delete;

    static SoleInstance* current;
};

template <class I> SoleInstance<I>* SoleInstance<I>::current = 0;

#endif
