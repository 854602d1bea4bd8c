/*
 * A template array whose length is set by SetSize, construction or copying. It owns one heap block
 * of default-constructed elements, and copying duplicates every element into a block of the
 * source's size. Indexing goes through At, which asserts that the index is in range.
 */
#ifndef X_FIXEDARRAY_H
#define X_FIXEDARRAY_H
//------------------------------------------------------------------------------
//  xFixedArray<TYPE>: an array whose size is set once; every element is in
//  use.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

template<class TYPE> class xFixedArray {
public:
    xFixedArray() : size(0), elements(0) {}
    explicit xFixedArray(int s) : size(0), elements(0) { this->SetSize(s); }
    // Starting from size 0 makes Copy allocate a fresh block of the source's size.
    xFixedArray(const xFixedArray& rhs) : size(0), elements(0) { this->Copy(rhs); }
    ~xFixedArray() { this->Delete(); }

    xFixedArray& operator=(const xFixedArray& rhs)
    {
        if (this != &rhs) this->Copy(rhs);
        return *this;
    }

    // Frees any block and allocates s default-constructed elements.
    void SetSize(int s)
    {
        x_assert(s >= 0);
        // The old contents are discarded even when s equals the current size.
        this->Delete();
        this->Allocate(s);
    }
    int Size() const { return this->size; }

    TYPE& At(int index)
    {
        x_assert(this->elements && (index >= 0) && (index < this->size));
        return this->elements[index];
    }
    const TYPE& At(int index) const
    {
        x_assert(this->elements && (index >= 0) && (index < this->size));
        return this->elements[index];
    }
    TYPE& operator[](int index) { return this->At(index); }
    const TYPE& operator[](int index) const { return this->At(index); }

    void Fill(const TYPE& value)
    {
        x_assert(this->elements);
        for (int i = 0; i < this->size; i++) {
            this->elements[i] = value;
        }
    }

    TYPE* Begin() { return this->elements; }
    // For an empty array both ends are null, so Begin equals End and a loop over them runs zero
    // times.
    TYPE* End() { return this->elements + this->size; }
    const TYPE* Begin() const { return this->elements; }
    const TYPE* End() const { return this->elements + this->size; }

private:
    void Delete()
    {
        delete[] this->elements;
        this->elements = 0;
        this->size = 0;
    }
    void Allocate(int s)
    {
        // A size of 0 leaves elements null, so At and Fill assert on an empty array.
        if (s > 0) this->elements = new TYPE[s];
        this->size = s;
    }
    void Copy(const xFixedArray& src)
    {
        // Equal sizes reuse the block. Otherwise, for example going from 3 to 5 elements, the
        // block is freed, new TYPE[5] runs and five assignments follow.
        if (this->size != src.size) {
            this->Delete();
            this->Allocate(src.size);
        }
        for (int i = 0; i < this->size; i++) {
            this->elements[i] = src.elements[i];
        }
    }

    int size;
    TYPE* elements;
};

#endif
