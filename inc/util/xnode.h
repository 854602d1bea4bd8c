#ifndef X_NODE_H
#define X_NODE_H
//------------------------------------------------------------------------------
//  xNode: a node of an intrusive doubly linked list (xList).
//
//  A node that is not in a list has a null successor. Objects that live in a
//  list embed a node (one per list) and find themselves again through the
//  node's user pointer. A node must be unlinked before it dies.
//
//  The layout matters: xList overlays its header with two sentinel nodes
//  that only have the successor and predecessor fields, so those two fields
//  must come first and in this order. Because the sentinels are pointer
//  fields of the list header seen through a node, node accesses are exempt
//  from type-based alias analysis (X_NODE_ALIAS); otherwise the optimiser may
//  keep a list field in a register across a write through a sentinel.
//------------------------------------------------------------------------------
#include "kernel/xtypes.h"

#if defined(__GNUC__)
#define X_NODE_ALIAS __attribute__((__may_alias__))
#else
#define X_NODE_ALIAS
#endif

class X_NODE_ALIAS xNode {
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
        return this->succ->succ ? this->succ : 0;
    }
    // The previous real node, or null at the start of the list.
    xNode* GetPred() const
    {
        x_assert(this->pred);
        return this->pred->pred ? this->pred : 0;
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
    xNode* succ;
    xNode* pred;
    void* userData;
};

#endif
