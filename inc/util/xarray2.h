/*
 * Holds a grid in one heap block whose shape is fixed once, by the sized constructor or SetSize,
 * and released only by destruction or assignment. Copying allocates a block of the same shape and
 * assigns each element, while Swap trades blocks and sizes without touching elements. At asserts
 * its index and the block.
 */
#ifndef X_ARRAY2_H
#define X_ARRAY2_H
//------------------------------------------------------------------------------
//  xArray2<TYPE>: a two-dimensional array of width * height elements stored
//  row after row; the element of column x and row y is x + y * width.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

template<class TYPE> class xArray2 {
public:
    xArray2() : width(0), height(0), elements(0) {}
    xArray2(int w, int h) : width(0), height(0), elements(0) { this->SetSize(w, h); }
    xArray2(const xArray2& rhs) : width(0), height(0), elements(0) { this->Copy(rhs); }
    ~xArray2() { this->Delete(); }

    xArray2& operator=(const xArray2& rhs)
    {
        if (this != &rhs) {
            this->Delete();
            this->Copy(rhs);
        }
        return *this;
    }

    // Exchanges the elements of two arrays, copying none.
    void Swap(xArray2& other)
    {
        const int w = this->width, h = this->height;
        TYPE* e = this->elements;
        this->width = other.width;
        this->height = other.height;
        this->elements = other.elements;
        other.width = w;
        other.height = h;
        other.elements = e;
    }

    // Allocates the elements, once.
    void SetSize(int w, int h)
    {
        // A second call while a block exists is refused; to change the shape, assign another array
        // or Swap with one.
        x_assert(0 == this->elements);
        x_assert((w > 0) && (h > 0));
        this->width = w;
        this->height = h;
        // The count is formed in size_t so large sides such as 70000 by 70000 do not overflow int.
        this->elements = new TYPE[(size_t)w * (size_t)h];
    }

    int GetWidth() const { return this->width; }
    int GetHeight() const { return this->height; }

    bool ValidIndex(int x, int y) const
    {
        // A negative x becomes a huge unsigned value, so one comparison per axis rejects both
        // below zero and at or past the size.
        return ((uint)x < (uint)this->width) && ((uint)y < (uint)this->height);
    }

    TYPE& At(int x, int y)
    {
        x_assert(this->ValidIndex(x, y));
        x_assert(this->elements);
        return this->elements[(size_t)x + (size_t)y * (size_t)this->width];
    }
    const TYPE& At(int x, int y) const
    {
        x_assert(this->ValidIndex(x, y));
        x_assert(this->elements);
        return this->elements[(size_t)x + (size_t)y * (size_t)this->width];
    }

    void Fill(const TYPE& value)
    {
        x_assert(this->elements);
        size_t n = (size_t)this->width * (size_t)this->height;
        for (size_t i = 0; i < n; i++) {
            this->elements[i] = value;
        }
    }

private:
    void Delete()
    {
        delete[] this->elements;
        this->elements = 0;
        this->width = 0;
        this->height = 0;
    }
    void Copy(const xArray2& src)
    {
        // An empty source leaves this array empty with zero sizes, because SetSize would assert on
        // zero sides.
        if (src.elements) {
            this->SetSize(src.width, src.height);
            size_t n = (size_t)this->width * (size_t)this->height;
            for (size_t i = 0; i < n; i++) {
                this->elements[i] = src.elements[i];
            }
        }
    }

    int width;
    int height;
    TYPE* elements;
};

#endif
