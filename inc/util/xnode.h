#ifndef X_NODE_H
#define X_NODE_H
//------------------------------------------------------------------------------
//  xNode: a node of an intrusive doubly linked list (xList).
//
//  A node that is not in a list has a null successor. Objects that live in a
//  list embed a node (one per list) and find themselves again through the
//  node's user pointer. A node must be unlinked before it dies.
//
//  Every list owns one sentinel node that closes it into a ring. The
//  sentinel is an ordinary xNode whose user pointer is a fixed mark, so a
//  walk can tell where the list ends without knowing the list.
//------------------------------------------------------------------------------
#include "kernel/xtypes.h"

class xNode {
public:
    xNode() : succ(0), pred(0), userData(0) {}
    explicit xNode(void* ptr) : succ(0), pred(0), userData(ptr) {}
    ~xNode() { x_assert(!this->succ); }

    // A linked node cannot be copied: the copy would claim list neighbours
    // that do not know it. Classes that embed a node define their own copy.
    xNode(const xNode&) = delete;
    xNode& operator=(const xNode&) = delete;

    // The next real node, or null at the end of the list.
    xNode* GetSucc() const
    {
        x_assert(this->succ);
        return this->succ->IsSentinel() ? 0 : this->succ;
    }
    // The previous real node, or null at the start of the list.
    xNode* GetPred() const
    {
        x_assert(this->pred);
        return this->pred->IsSentinel() ? 0 : this->pred;
    }

    // Links this node in front of the linked node succ.
    void InsertBefore(xNode* succ)
    {
        x_assert(succ->pred);
        x_assert(!this->succ);
        xNode* pred = succ->pred;
        this->pred = pred;
        this->succ = succ;
        pred->succ = this;
        succ->pred = this;
    }
    // Links this node behind the linked node pred.
    void InsertAfter(xNode* pred)
    {
        x_assert(pred->succ);
        x_assert(!this->succ);
        xNode* succ = pred->succ;
        this->pred = pred;
        this->succ = succ;
        pred->succ = this;
        succ->pred = this;
    }
    // Unlinks the node from its list.
    void Remove()
    {
        x_assert(this->succ);
        this->succ->pred = this->pred;
        this->pred->succ = this->succ;
        this->succ = 0;
        this->pred = 0;
    }

    bool IsLinked() const { return 0 != this->succ; }
    void SetPtr(void* ptr) { this->userData = ptr; }
    void* GetPtr() const { return this->userData; }

private:
    friend class xList;
    // The user pointer of every list's sentinel: an address no owner can
    // hand out as its own.
    static char* SentinelMark()
    {
        static char mark;
        return &mark;
    }
    bool IsSentinel() const { return this->userData == SentinelMark(); }

    xNode* succ;
    xNode* pred;
    void* userData;
};

#endif
