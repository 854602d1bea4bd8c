#ifndef X_NODE_H
#define X_NODE_H
//------------------------------------------------------------------------------
//  xNode: a node of an intrusive doubly linked list (xList).
//
//  A node that is not in a list has a null successor. Objects that live in a
//  list embed a node (one per list) and find themselves again through the
//  node's user pointer. A node must be unlinked before it dies.
//
//  The links live in a base part, xNodeLinks, which is all a list's two
//  sentinels are: the head sentinel has no predecessor and the tail
//  sentinel no successor, so a walk ends where the next link has none.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xNode;

class xNodeLinks {
protected:
    xNodeLinks() : succ(0), pred(0) {}
    ~xNodeLinks() {}
    xNodeLinks(const xNodeLinks&) = delete;
    xNodeLinks& operator=(const xNodeLinks&) = delete;

    xNodeLinks* succ;
    xNodeLinks* pred;

    friend class xNode;
    friend class xList;
};

class xNode : private xNodeLinks {
public:
    xNode() : userData(0) {}
    explicit xNode(void* ptr) : userData(ptr) {}
    ~xNode() { x_assert(!this->succ); }

    // A linked node cannot be copied: the copy would claim list neighbours
    // that do not know it. Classes that embed a node define their own copy.
    xNode(const xNode&) = delete;
    xNode& operator=(const xNode&) = delete;

    // The next real node, or null at the end of the list.
    xNode* GetSucc() const
    {
        x_assert(this->succ);
        return this->succ->succ ? AsNode(this->succ) : 0;
    }
    // The previous real node, or null at the start of the list.
    xNode* GetPred() const
    {
        x_assert(this->pred);
        return this->pred->pred ? AsNode(this->pred) : 0;
    }

    // Links this node in front of the linked node succ.
    void InsertBefore(xNode* succ) { this->LinkBefore(succ); }
    // Links this node behind the linked node pred.
    void InsertAfter(xNode* pred) { this->LinkAfter(pred); }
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
    // Only the sentinels have a missing link, so a link with both is an
    // xNode.
    static xNode* AsNode(xNodeLinks* l) { return static_cast<xNode*>(l); }

    void LinkBefore(xNodeLinks* succ)
    {
        x_assert(succ->pred);
        x_assert(!this->succ);
        this->LinkBetween(succ->pred, succ);
    }
    void LinkAfter(xNodeLinks* pred)
    {
        x_assert(pred->succ);
        x_assert(!this->succ);
        this->LinkBetween(pred, pred->succ);
    }
    void LinkBetween(xNodeLinks* pred, xNodeLinks* succ)
    {
        this->pred = pred;
        this->succ = succ;
        pred->succ = this;
        succ->pred = this;
    }

    void* userData;
};

#endif
