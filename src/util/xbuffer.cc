//------------------------------------------------------------------------------
//  xBuffer
//------------------------------------------------------------------------------
#include "util/xbuffer.h"
#include <cstdlib>
#include <cstring>

// Asserts a positive size and a successful allocation.
static uchar* AllocBlock(int cap)
{
    x_assert(cap > 0);
    uchar* result = static_cast<uchar*>(malloc((size_t)cap));
    x_assert(result != 0);
    return result;
}

xBuffer::xBuffer() : data(AllocBlock(InitialCapacity)), capacity(InitialCapacity), count(0)
{
}

xBuffer::~xBuffer()
{
    free(this->data);
}

// The invariants every accessor below checks: 0 ≤ count ≤ capacity, a positive capacity and a
// block present.
void xBuffer::CheckState() const
{
    x_assert(0 <= count && count <= capacity);
    x_assert(capacity > 0);
    x_assert(data != 0);
}

// Drops the contents and returns to InitialCapacity, however large the buffer had grown.
void xBuffer::Reset()
{
    free(this->data);
    this->data = AllocBlock(InitialCapacity);
    this->capacity = InitialCapacity;
    this->count = 0;
}

// Only grows: a size at or below the capacity is ignored. Just the first count bytes are carried
// into the new block.
void xBuffer::SetCapacity(int newSize)
{
    x_assert(newSize > 0);
    if (this->capacity >= newSize) {
        return;
    }
    uchar* block = AllocBlock(newSize);
    if (this->count > 0) {
        memcpy(block, this->data, (size_t)this->count);
    }
    free(this->data);
    this->data = block;
    this->capacity = newSize;
}

// Both ends are inclusive and checked against capacity, not count: with capacity 16, (0, 15)
// passes and (4, 16) fails.
bool xBuffer::ValidRange(int startIndex, int endIndex) const
{
    x_assert(capacity > 0);
    return (0 <= startIndex) && (startIndex <= endIndex) && (endIndex <= this->capacity - 1);
}

// Copies endIndex minus startIndex plus one bytes. count rises to endIndex plus one and never
// falls, so writing bytes 10 to 13 of an empty buffer makes count 14.
void xBuffer::Write(const void* data, int startIndex, int endIndex)
{
    x_assert(data != 0);
    x_assert(ValidRange(startIndex, endIndex));
    memcpy(this->data + startIndex, data, (size_t)(endIndex - startIndex + 1));
    if (endIndex + 1 > this->count) {
        this->count = endIndex + 1;
    }
}

// Also inclusive and checked against capacity, so it does not look at count.
void xBuffer::Read(void* data, int startIndex, int endIndex) const
{
    x_assert(data != 0);
    x_assert(ValidRange(startIndex, endIndex));
    memcpy(data, this->data + startIndex, (size_t)(endIndex - startIndex + 1));
}

int xBuffer::Capacity() const
{
    this->CheckState();
    return this->capacity;
}

int xBuffer::Count() const
{
    this->CheckState();
    return this->count;
}

const uchar* xBuffer::Data() const
{
    this->CheckState();
    return this->data;
}
