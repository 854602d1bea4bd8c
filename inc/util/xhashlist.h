#ifndef X_HASHLIST_H
#define X_HASHLIST_H
//------------------------------------------------------------------------------
//  xHashList: a list of named nodes in insertion order with a hash table for
//  lookup by name. Of several nodes with the same name, Find returns the one
//  added last.
//------------------------------------------------------------------------------
#include "util/xlist.h"
#include "util/xhashnode.h"
#include "util/xhashtable.h"

class xHashList : public xList {
public:
    explicit xHashList(int numBuckets = 16) : h_table(numBuckets) {}

    xHashNode* GetHead() const { return static_cast<xHashNode*>(xList::GetHead()); }
    xHashNode* GetTail() const { return static_cast<xHashNode*>(xList::GetTail()); }

    void AddHead(xHashNode* n);
    void AddTail(xHashNode* n);
    // Unlink the first or last node from the list and from the hash table;
    // null when the list is empty.
    xHashNode* RemHead();
    xHashNode* RemTail();

    // The node of that name (the newest of equal names), or null.
    xHashNode* Find(const char* name) const;

private:
    xHashTable h_table;
};

#endif
