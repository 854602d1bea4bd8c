#ifndef X_BUFFER_H
#define X_BUFFER_H
//------------------------------------------------------------------------------
//  xBuffer: a plain growable block of bytes. Ranges are inclusive byte
//  indices; `count` is one past the highest byte written. The block starts
//  at 4096 bytes and never shrinks except through Reset.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xBuffer {
public:
    enum { InitialCapacity = 4096 };

    xBuffer();
    ~xBuffer();

    // Frees the block and starts again with 4096 empty bytes.
    void Reset();
    // Grows the block to newSize bytes, keeping the bytes written; a
    // smaller size keeps the larger block.
    void SetCapacity(int newSize);
    // True for 0 <= start <= end <= capacity - 1.
    bool ValidRange(int startIndex, int endIndex) const;
    // Copies end - start + 1 bytes into the range.
    void Write(const void* data, int startIndex, int endIndex);
    // Copies the range out.
    void Read(void* data, int startIndex, int endIndex) const;

    int Capacity() const;
    int Count() const;
    const uchar* Data() const;

private:
    xBuffer(const xBuffer&) = delete;
    xBuffer& operator=(const xBuffer&) = delete;
    void CheckState() const;

    uchar* data;
    int capacity;
    int count;
};

#endif
