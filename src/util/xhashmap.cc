//------------------------------------------------------------------------------
//  xHashMap
//------------------------------------------------------------------------------
#include "util/xhashmap.h"

// keys double when they grow; the table starts with InitialBuckets buckets.
xHashMap::xHashMap() : bucketLimit(BucketLimit), hashTable(0), keys(InitialBuckets, InitialBuckets)
{
    this->keys.SetFlags(xArray<xString>::DoubleGrowSize);
    this->hashTable = new xFixedArray<Bucket>(InitialBuckets);
}

xHashMap::~xHashMap()
{
    x_assert(this->hashTable);
    delete this->hashTable;
    this->hashTable = 0;
}

uint xHashMap::HashSum(const char* str)
{
    // Unsigned arithmetic: keys longer than about 4,000 bytes wrap around
    // instead of turning negative.
    uint sum = 0;
    for (uint i = 0; str[i]; i++) {
        sum += uint((unsigned char)str[i]) * (i + 1);
    }
    return sum;
}

// A bucket holds indexes into keys; this compares the full strings and returns the first match, or
// -1.
int xHashMap::Find(const Bucket& bucket, const char* str) const
{
    for (int i = 0; i < bucket.Size(); i++) {
        int index = bucket[i];
        if (0 == strcmp(this->keys[index].Get(), str)) {
            return index;
        }
    }
    return -1;
}

bool xHashMap::Exists(const char* indexString) const
{
    x_assert(indexString);
    return this->Find(this->BucketOf(indexString), indexString) >= 0;
}

// Called only with a bucket above the limit, so bucket[0] always exists.
bool xHashMap::RehashHelps(const Bucket& bucket) const
{
    // More buckets than there can ever be keys buy nothing.
    if (this->hashTable->Size() >= MaxKeys) {
        return false;
    }
    // Keys with the same hash sum share a bucket at every table size; when
    // the whole bucket is such keys, doubling would only repeat on every
    // lookup that lands here.
    uint first = HashSum(this->keys[bucket[0]].Get());
    for (int i = 1; i < bucket.Size(); i++) {
        if (HashSum(this->keys[bucket[i]].Get()) != first) {
            return true;
        }
    }
    return false;
}

// Returns the index of the key in keys, appending it when new. An index never changes, since
// rehashing moves only indexes between buckets. An overfull bucket doubles the table at most once
// per call.
ushort xHashMap::GetIndex(const char* indexString)
{
    x_assert(indexString);
    Bucket* bucket = &this->BucketOf(indexString);
    if ((bucket->Size() > this->bucketLimit) && this->RehashHelps(*bucket)) {
        this->Rehash(this->hashTable->Size() * 2);
        // The old table was deleted, so the bucket is looked up again in the new one.
        bucket = &this->BucketOf(indexString);
    }

    int index = this->Find(*bucket, indexString);
    if (index >= 0) {
        return (ushort)index;
    }

    if (this->keys.Size() >= MaxKeys) {
        x_error("xHashMap: more than %d keys, cannot add '%s'!\n", (int)MaxKeys, indexString);
    }
    this->keys.Append(xString(indexString));
    index = this->keys.Size() - 1;
    bucket->Append((ushort)index);
    return (ushort)index;
}

// Each key's slot is its hash sum modulo the new size: sum 293 goes to slot 293 mod 64, which is
// 37. keys is untouched.
void xHashMap::Rehash(int newSize)
{
    x_printf("xHashMap: rehashing to size %d\n", newSize);
    xFixedArray<Bucket>* newTable = new xFixedArray<Bucket>(newSize);
    for (int b = 0; b < this->hashTable->Size(); b++) {
        const Bucket& oldBucket = (*this->hashTable)[b];
        for (int i = 0; i < oldBucket.Size(); i++) {
            ushort index = oldBucket[i];
            uint slot = HashSum(this->keys[index].Get()) % (uint)newSize;
            (*newTable)[(int)slot].Append(index);
        }
    }
    delete this->hashTable;
    this->hashTable = newTable;
}
