#ifndef X_KEYARRAY_H
#define X_KEYARRAY_H
//------------------------------------------------------------------------------
//  xKeyArray<TYPE>: elements with a 32-bit key, kept in ascending key order.
//  An element added with a key already present goes after the existing
//  ones. Without a grow size the array cannot grow past its initial size.
//------------------------------------------------------------------------------
#include "util/xarray.h"

template<class TYPE> class xKeyArray {
public:
    explicit xKeyArray(int initialSize, int growSize = 0)
        : elements(X_MAX(initialSize, 0), growSize)
    {
        x_assert(initialSize >= 0);
    }

    // Inserts the pair before the first element with a greater key.
    void Add(int key, const TYPE& value)
    {
        int low = 0;
        int high = this->elements.Size();
        while (low < high) {
            int mid = low + (high - low) / 2;
            if (this->elements[mid].key > key) high = mid;
            else low = mid + 1;
        }
        Elm elm;
        elm.key = key;
        elm.value = value;
        if (low == this->elements.Size()) this->elements.Append(elm);
        else this->elements.Insert(low, elm);
    }

    // The index of an element with that key, or -1. The array must not be
    // empty.
    int FindIndex(int key) const
    {
        x_assert(this->elements.Size() > 0);
        int low = 0;
        int high = this->elements.Size() - 1;
        while (low <= high) {
            int mid = low + (high - low) / 2;
            int midKey = this->elements[mid].key;
            if (key == midKey) return mid;
            if (key < midKey) high = mid - 1;
            else low = mid + 1;
        }
        return -1;
    }
    // Copies the element of that key to value; false when there is none
    // (also when the array is empty).
    bool Find(int key, TYPE& value) const
    {
        if (0 == this->elements.Size()) return false;
        int i = this->FindIndex(key);
        if (i < 0) return false;
        value = this->elements[i].value;
        return true;
    }

    TYPE& GetElementAt(int index)
    {
        x_assert((index >= 0) && (index < this->elements.Size()));
        return this->elements[index].value;
    }
    const TYPE& GetElementAt(int index) const
    {
        x_assert((index >= 0) && (index < this->elements.Size()));
        return this->elements[index].value;
    }
    int GetKeyAt(int index) const
    {
        x_assert((index >= 0) && (index < this->elements.Size()));
        return this->elements[index].key;
    }

    // Removes the element at the index; the order of the others stays.
    void EraseAt(int index)
    {
        x_assert((index >= 0) && (index < this->elements.Size()));
        this->elements.Erase(index);
    }

    int Size() const { return this->elements.Size(); }
    void Clear() { this->elements.Clear(); }

private:
    struct Elm {
        Elm() : key(0), value() {}
        int key;
        TYPE value;
    };
    xArray<Elm> elements;
};

#endif
