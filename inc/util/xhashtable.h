#ifndef X_HASHTABLE_H
#define X_HASHTABLE_H
//------------------------------------------------------------------------------
//  xHashTable: a fixed number of buckets, each a list of named nodes.
//
//  The hash of a name is the sum of every byte times its position plus one,
//  taken in unsigned arithmetic so that very long names cannot yield a
//  negative bucket; for names of ordinary length the sum is the same as a
//  signed one. The newest of several equal names is found first.
//------------------------------------------------------------------------------
#include "util/xstrlist.h"

class xHashTable {
public:
    explicit xHashTable(int numBuckets);
    // Every bucket must be empty by now.
    ~xHashTable();

    xHashTable(const xHashTable&) = delete;
    xHashTable& operator=(const xHashTable&) = delete;

    static uint HashKey(const char* str);

    // Files the named node at the head of its bucket.
    void Add(xStrNode* n);
    // The newest node of that name, or null.
    xStrNode* Find(const char* str) const;

    int GetSize() const { return (int)this->size; }

private:
    xStrList& Bucket(const char* str) const { return this->buckets[HashKey(str) % this->size]; }

    uint size;
    xStrList* buckets;
};

#endif
