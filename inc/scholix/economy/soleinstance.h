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
    static I* Current() { return current; }

protected:
    SoleInstance()
    {
        x_assert(0 == current);
        current = static_cast<I*>(this);
    }
    virtual ~SoleInstance()
    {
        x_assert(static_cast<I*>(this) == current);
        current = 0;
    }

private:
    SoleInstance(const SoleInstance&) = delete;
    SoleInstance& operator=(const SoleInstance&) = delete;

    static I* current;
};

template <class I> I* SoleInstance<I>::current = 0;

#endif
