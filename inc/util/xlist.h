#ifndef X_LIST_H
#define X_LIST_H
//------------------------------------------------------------------------------
//  xList: an intrusive doubly linked list of xNode.
//
//  The list holds one sentinel node that closes the nodes into a ring: its
//  successor is the first node and its predecessor the last (itself both
//  ways while the list is empty). So insertion and removal need no special
//  cases, and a walk ends where the next node is the sentinel
//  (xNode::GetSucc and GetPred then give null).
//
//  Walk forward:  for (xNode* n = list.GetHead(); n; n = n->GetSucc()) ...
//------------------------------------------------------------------------------
#include "util/xnode.h"

class xList {
public:
    xList() : sentinel(xNode::SentinelMark())
    {
        this->sentinel.succ = &this->sentinel;
        this->sentinel.pred = &this->sentinel;
    }
    ~xList()
    {
        // The text of the check is the one the list has always reported.
        if (!this->IsEmpty()) x_assertfail("0 == this->head->succ", __FILE__, __LINE__);
        // The sentinel is a node like any other and must die unlinked.
        this->sentinel.succ = 0;
        this->sentinel.pred = 0;
    }

    xList(const xList&) = delete;
    xList& operator=(const xList&) = delete;

    bool IsEmpty() const { return this->sentinel.succ == &this->sentinel; }

    // The first or last real node, or null when the list is empty.
    xNode* GetHead() const { return this->IsEmpty() ? 0 : this->sentinel.succ; }
    xNode* GetTail() const { return this->IsEmpty() ? 0 : this->sentinel.pred; }

    void AddHead(xNode* n) { n->InsertAfter(&this->sentinel); }
    void AddTail(xNode* n) { n->InsertBefore(&this->sentinel); }

    // Unlink and return the first or last node, or null when empty.
    xNode* RemHead()
    {
        xNode* n = this->GetHead();
        if (n) n->Remove();
        return n;
    }
    xNode* RemTail()
    {
        xNode* n = this->GetTail();
        if (n) n->Remove();
        return n;
    }

private:
    xNode sentinel;
};

#endif
