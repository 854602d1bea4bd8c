#ifndef X_REFCOUNTED_H
#define X_REFCOUNTED_H
//------------------------------------------------------------------------------
//  xRefCounted: reference-counted base of objects outside the object tree
//  (files). The count starts at 0, meaning one owner; Release at 0 deletes.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xRefCounted {
public:
    xRefCounted() : refCount(0) {}
    virtual ~xRefCounted() { x_assert(0 == this->refCount); }

    void AddRef() { this->refCount++; }
    int Release()
    {
        x_assert(this->refCount >= 0);
        if (this->refCount > 0) {
            return --this->refCount;
        }
        delete this;
        return 0;
    }
    int GetRefCount() const { return this->refCount; }

private:
    xRefCounted(const xRefCounted&) = delete;
    xRefCounted& operator=(const xRefCounted&) = delete;

    int refCount;
};

#endif
