#ifndef X_LIST_H
#define X_LIST_H
//------------------------------------------------------------------------------
//  xList: an intrusive doubly linked list of xNode.
//
//  The three header fields double as two sentinel nodes that overlap: the
//  address of `head` is the head sentinel (its successor is `head`, its
//  predecessor `tail`, always null) and the address of `tail` is the tail
//  sentinel (its successor `tail`, null, its predecessor `tailPred`). So a
//  walk ends at a node whose successor (forward) or predecessor (backward) is
//  null, and insertion and removal need no special cases.
//
//  Walk forward:  for (xNode* n = list.GetHead(); n; n = n->GetSucc()) ...
//------------------------------------------------------------------------------
#include "util/xnode.h"

class xList {
public:
    xList() { this->Init(); }
    ~xList() { x_assert(0 == this->head->succ); }

    xList(const xList&) = delete;
    xList& operator=(const xList&) = delete;

    bool IsEmpty() const { return 0 == this->head->succ; }

    // The first or last real node, or null when the list is empty.
    xNode* GetHead() const { return this->head->succ ? this->head : 0; }
    xNode* GetTail() const { return this->tailPred->pred ? this->tailPred : 0; }

    void AddHead(xNode* n) { n->InsertAfter(this->HeadSentinel()); }
    void AddTail(xNode* n) { n->InsertBefore(this->TailSentinel()); }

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
    void Init()
    {
        this->head = this->TailSentinel();
        this->tail = 0;
        this->tailPred = this->HeadSentinel();
    }
    // The sentinels are the header fields seen as the first two fields of a
    // node; only succ and pred are ever touched through them.
    xNode* HeadSentinel() { return reinterpret_cast<xNode*>(&this->head); }
    xNode* TailSentinel() { return reinterpret_cast<xNode*>(&this->tail); }

    xNode* head;
    xNode* tail;
    xNode* tailPred;
};

#endif
