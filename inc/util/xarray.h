#ifndef X_ARRAY_H
#define X_ARRAY_H
//------------------------------------------------------------------------------
//  xArray<TYPE>: a growable array.
//
//  The element block holds `allocSize` default-constructed elements; the
//  first `numElements` are in use. The capacity grows by `growSize` elements
//  per step, or doubles when the DoubleGrowSize flag is set.
//
//  Elements are moved and copied with assignment only, so an element type
//  whose assignment re-links it (an object reference that must stay in its
//  target's reference list) keeps working when the block is reallocated.
//  Slots that leave use are destroyed and built afresh, which releases what
//  they held (string blocks, reference links).
//------------------------------------------------------------------------------
#include <new>
#include "base/xtypes.h"

// What xArray::Move does to the slots it leaves behind when it moves elements
// up. By default they keep their old values; an element type that must not
// be duplicated (a reference) specialises this to invalidate them.
template<class TYPE> struct xArrayElementTraits {
    static void Vacate(TYPE&) {}
};

template<class TYPE> class xArray {
public:
    typedef TYPE* iterator;
    typedef const TYPE* const_iterator;

    enum {
        DoubleGrowSize = (1 << 0),
    };

    xArray() : growSize(16), allocSize(0), numElements(0), flags(0), elements(0) {}
    // An array with room for initialSize elements; with a grow size of 0 it
    // cannot grow past that.
    xArray(int initialSize, int growSize)
        : growSize(0), allocSize(0), numElements(0), flags(0), elements(0)
    {
        this->Reinit(initialSize, growSize);
    }
    xArray(const xArray& rhs)
        : growSize(0), allocSize(0), numElements(0), flags(0), elements(0)
    {
        this->Copy(rhs);
    }
    ~xArray() { this->Delete(); }

    xArray& operator=(const xArray& rhs)
    {
        if (this != &rhs) {
            this->Delete();
            this->Copy(rhs);
        }
        return *this;
    }

    // Copies another array into this one, which must hold no block.
    void Copy(const xArray& src)
    {
        x_assert(0 == this->elements);
        this->growSize = src.growSize;
        this->allocSize = src.allocSize;
        this->numElements = src.numElements;
        this->flags = src.flags;
        if (this->allocSize > 0) {
            this->elements = new TYPE[this->allocSize];
            for (int i = 0; i < this->numElements; i++) {
                this->elements[i] = src.elements[i];
            }
        }
    }

    // Frees the block and starts over with the given capacity and grow size.
    void Reinit(int initialSize, int growSize)
    {
        this->Delete();
        this->growSize = growSize;
        this->allocSize = initialSize;
        this->numElements = 0;
        this->flags = 0;
        if (initialSize > 0) {
            this->elements = new TYPE[initialSize];
        }
    }

    void SetFlags(int f) { this->flags = f; }
    int GetFlags() const { return this->flags; }
    int GetGrowSize() const { return this->growSize; }

    // One growth step.
    void Grow()
    {
        x_assert(this->growSize > 0);
        int newSize;
        if ((this->flags & DoubleGrowSize) && (this->allocSize > 0)) {
            newSize = this->allocSize * 2;
        } else {
            newSize = this->allocSize + this->growSize;
        }
        this->Realloc(newSize);
    }

    // Moves the elements into a new block of the given capacity. A capacity
    // below the count drops the elements that no longer fit.
    void Realloc(int newAllocSize)
    {
        x_assert(newAllocSize >= 0);
        TYPE* newElements = 0;
        int keep = X_MIN(this->numElements, newAllocSize);
        if (newAllocSize > 0) {
            newElements = new TYPE[newAllocSize];
            for (int i = 0; i < keep; i++) {
                newElements[i] = this->elements[i];
            }
        }
        delete[] this->elements;
        this->elements = newElements;
        this->allocSize = newAllocSize;
        this->numElements = keep;
    }

    // Appends a copy of the element and returns the new element.
    TYPE& Append(const TYPE& elm)
    {
        if (this->numElements == this->allocSize) {
            if (this->Holds(&elm)) {
                // The element lives in the block that is about to go away.
                TYPE tmp(elm);
                this->Grow();
                return this->AppendUnchecked(tmp);
            }
            this->Grow();
        }
        return this->AppendUnchecked(elm);
    }

    TYPE& At(int index)
    {
        x_assert(this->elements && (index >= 0) && (index < this->numElements));
        return this->elements[index];
    }
    const TYPE& At(int index) const
    {
        x_assert(this->elements && (index >= 0) && (index < this->numElements));
        return this->elements[index];
    }
    TYPE& operator[](int index) { return this->At(index); }
    const TYPE& operator[](int index) const { return this->At(index); }

    TYPE& Back()
    {
        x_assert(this->elements && (this->numElements > 0));
        return this->elements[this->numElements - 1];
    }
    const TYPE& Back() const
    {
        x_assert(this->elements && (this->numElements > 0));
        return this->elements[this->numElements - 1];
    }

    // Moves the elements from fromIndex to the end so that they start at
    // toIndex; the count follows. Moving up grows the block as needed and
    // leaves the old values in the gap; moving down overwrites the elements
    // between toIndex and fromIndex.
    void Move(int fromIndex, int toIndex)
    {
        x_assert(this->elements);
        x_assert(fromIndex < this->numElements);
        x_assert((fromIndex >= 0) && (toIndex >= 0));
        if (fromIndex == toIndex) return;

        int oldCount = this->numElements;
        int newCount = oldCount - fromIndex + toIndex;
        while (newCount > this->allocSize) {
            this->Grow();
        }
        if (toIndex > fromIndex) {
            for (int i = oldCount - 1; i >= fromIndex; i--) {
                this->elements[i - fromIndex + toIndex] = this->elements[i];
            }
            for (int i = fromIndex; i < toIndex; i++) {
                xArrayElementTraits<TYPE>::Vacate(this->elements[i]);
            }
        } else {
            for (int i = fromIndex; i < oldCount; i++) {
                this->elements[i - fromIndex + toIndex] = this->elements[i];
            }
            for (int i = newCount; i < oldCount; i++) {
                this->ResetSlot(i);
            }
        }
        this->numElements = newCount;
    }

    // Inserts a copy of the element at index; later elements move up.
    void Insert(int index, const TYPE& elm)
    {
        x_assert((index >= 0) && (index <= this->numElements));
        if (index == this->numElements) {
            this->Append(elm);
        } else if (this->Holds(&elm)) {
            TYPE tmp(elm);
            this->Move(index, index + 1);
            this->elements[index] = tmp;
        } else {
            this->Move(index, index + 1);
            this->elements[index] = elm;
        }
    }

    // Removes the element at index; later elements move down, keeping their
    // order.
    void Erase(int index)
    {
        x_assert(this->elements && (index >= 0) && (index < this->numElements));
        if (index == (this->numElements - 1)) {
            this->ResetSlot(index);
            this->numElements--;
        } else {
            this->Move(index + 1, index);
        }
    }
    // Removes the element the iterator points at and returns the iterator,
    // which then points at the element that followed.
    iterator Erase(iterator iter)
    {
        x_assert(this->elements && (iter >= this->elements) && (iter < (this->elements + this->numElements)));
        this->Erase(int(iter - this->elements));
        return iter;
    }

    // The first element equal to elm, or null.
    iterator Find(const TYPE& elm)
    {
        for (int i = 0; i < this->numElements; i++) {
            if (this->elements[i] == elm) return &this->elements[i];
        }
        return 0;
    }
    const_iterator Find(const TYPE& elm) const
    {
        return const_cast<xArray*>(this)->Find(elm);
    }

    // Destroys the elements in use; the capacity stays.
    void Clear()
    {
        for (int i = 0; i < this->numElements; i++) {
            this->ResetSlot(i);
        }
        this->numElements = 0;
    }
    // Sets the count to 0 without touching the elements; they are
    // overwritten as the array fills again, and destroyed with the block.
    void Reset() { this->numElements = 0; }

    int Size() const { return this->numElements; }
    int AllocSize() const { return this->allocSize; }
    bool IsEmpty() const { return 0 == this->numElements; }

    iterator Begin() { return this->elements; }
    iterator End() { return this->elements + this->numElements; }
    const_iterator Begin() const { return this->elements; }
    const_iterator End() const { return this->elements + this->numElements; }

private:
    void Delete()
    {
        delete[] this->elements;
        this->elements = 0;
        this->allocSize = 0;
        this->numElements = 0;
    }
    bool Holds(const TYPE* p) const
    {
        // Compared as addresses: p need not point into the block.
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        uintptr_t b = reinterpret_cast<uintptr_t>(this->elements);
        return this->elements && (a >= b) && (a < b + sizeof(TYPE) * (size_t)this->allocSize);
    }
    TYPE& AppendUnchecked(const TYPE& elm)
    {
        x_assert(this->elements);
        TYPE& slot = this->elements[this->numElements];
        slot = elm;
        this->numElements++;
        return slot;
    }
    void ResetSlot(int i)
    {
        this->elements[i].~TYPE();
        new (&this->elements[i]) TYPE();
    }

    int growSize;
    int allocSize;
    int numElements;
    int flags;
    TYPE* elements;
};

#endif
