#ifndef X_HASHMAP_H
#define X_HASHMAP_H
//------------------------------------------------------------------------------
//  xHashMap: maps strings to the 16-bit indices 0, 1, 2, ... in the order in
//  which they were first added. The map keeps one copy of every key; what
//  the indices stand for lives with the caller (the locale server keeps its
//  texts in an array indexed by them).
//
//  Buckets hold key indices. There are 128 at the start; when GetIndex
//  finds its bucket holding more than 8 keys the table is doubled, unless
//  doubling cannot split the bucket (all its keys have the same hash sum)
//  or the table already has 65,536 buckets. Keys compare exactly
//  (case-sensitive). At most 65,536 keys fit; one more is fatal.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xarray.h"
#include "util/xfixedarray.h"
#include "util/xstring.h"

class xHashMap {
public:
    enum {
        InitialBuckets = 128,
        BucketLimit = 8,
        MaxKeys = 65536,
    };

    xHashMap();
    ~xHashMap();

    // True when the key has been added.
    bool Exists(const char* indexString) const;
    // The key's index; a new key is added first.
    ushort GetIndex(const char* indexString);

    // The number of keys.
    int Size() const { return this->keys.Size(); }
    // The key with that index.
    const char* GetKey(int index) const { return this->keys[index].Get(); }
    int NumBuckets() const { return this->hashTable->Size(); }

    // Sum of every byte (unsigned) times its position plus one.
    static uint HashSum(const char* str);

private:
    xHashMap(const xHashMap&) = delete;
    xHashMap& operator=(const xHashMap&) = delete;

    typedef xArray<ushort> Bucket;

    Bucket& BucketOf(const char* str) const
    {
        return (*this->hashTable)[(int)(HashSum(str) % (uint)this->hashTable->Size())];
    }
    // The index of the key in the bucket, or -1.
    int Find(const Bucket& bucket, const char* str) const;
    // Whether doubling the table could split the bucket at all.
    bool RehashHelps(const Bucket& bucket) const;
    void Rehash(int newSize);

    int bucketLimit;
    xFixedArray<Bucket>* hashTable;
    xArray<xString> keys;
};

#endif
