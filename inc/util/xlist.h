#ifndef X_LIST_H
#define X_LIST_H
//------------------------------------------------------------------------------
//  xList: an intrusive doubly linked list of xNode.
//
//  The list holds two sentinels, links without a node around them: the
//  head sentinel's successor is the first node and the tail sentinel's
//  predecessor the last (each other while the list is empty). Insertion
//  and removal need no special cases, and a walk ends at a sentinel
//  (xNode::GetSucc and GetPred then give null).
//
//  Walk forward:  for (xNode* n = list.GetHead(); n; n = n->GetSucc()) ...
//------------------------------------------------------------------------------
#include "util/xnode.h"

class xList {
public:
    xList()
    {
        this->head.succ = &this->tail;
        this->tail.pred = &this->head;
    }
    ~xList()
    {
        // The text of the check is the one the list has always reported.
        if (!this->IsEmpty()) x_assertfail("0 == this->head->succ", __FILE__, __LINE__);
    }

    xList(const xList&) = delete;
    xList& operator=(const xList&) = delete;

    bool IsEmpty() const { return this->head.succ == &this->tail; }

    // The first or last real node, or null when the list is empty.
    xNode* GetHead() const { return this->IsEmpty() ? 0 : xNode::AsNode(this->head.succ); }
    xNode* GetTail() const { return this->IsEmpty() ? 0 : xNode::AsNode(this->tail.pred); }

    void AddHead(xNode* n) { n->LinkAfter(&this->head); }
    void AddTail(xNode* n) { n->LinkBefore(&this->tail); }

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
    // Sentinel links: the list's ends.
    struct Sentinel : xNodeLinks {};
    Sentinel head;
    Sentinel tail;
};

#endif
