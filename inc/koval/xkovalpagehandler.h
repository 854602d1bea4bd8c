#ifndef X_KOVALPAGEHANDLER_H
#define X_KOVALPAGEHANDLER_H
//------------------------------------------------------------------------------
//  xKovalPageHandler: the base of objects that want to hear how content
//  pages close. Attached to the content-system server, a handler gets the
//  result operation of the code a page closes with (0..3); the base
//  operations do nothing. A subclass links what the page was about through
//  the linked object and the target reference.
//
//  A handler must be detached before it is destroyed.
//------------------------------------------------------------------------------
#include "kernel/xref.h"

class xRoot;

class xKovalPageHandler {
public:
    xKovalPageHandler();
    virtual ~xKovalPageHandler();
    xKovalPageHandler(const xKovalPageHandler&) = delete;
    xKovalPageHandler& operator=(const xKovalPageHandler&) = delete;

    virtual void OnPageResult0();
    virtual void OnPageResult1();
    virtual void OnPageResult2();
    virtual void OnPageResult3();

    void SetLinkedObject(void* o) { this->linkedObject = o; }
    void* GetLinkedObject() const { return this->linkedObject; }
    void SetTarget(xRoot* o) { this->target = o; }
    xRoot* GetTarget() const { return this->target.get_unsafe(); }

    bool IsAttached() const { return this->attached; }
    // Only the server marks a handler attached or detached.
    void SetAttached(bool b) { this->attached = b; }

private:
    void* linkedObject;
    xRef<xRoot> target;
    bool attached;
};

#endif
