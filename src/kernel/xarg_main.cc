/*
 * Implements a tagged argument value. The type field names the member that holds the value: String
 * owns a malloc block, Matrix owns a new[] block of 16 floats, and List owns a new[] array of
 * xArg. Delete frees whatever the current type owns and returns the value to Void. Each typed
 * setter asserts that the value is Void or already of its type, so changing the type needs SetType
 * or Delete first. Each getter asserts its type. Copies duplicate strings, lists and matrices,
 * while Object pointers are copied as pointers.
 */
#include "kernel/xarg.h"
#include <climits>
#include <cstdlib>
#include <cstring>

xArg::xArg() : type(Void), listLen(0)
{
    this->l = nullptr;
    this->f4.x = this->f4.y = this->f4.z = this->f4.w = 0.0f;
}

xArg::xArg(const xArg& rhs) : type(Void), listLen(0)
{
    this->l = nullptr;
    this->f4.x = this->f4.y = this->f4.z = this->f4.w = 0.0f;
    *this = rhs;
}

xArg::~xArg()
{
    this->Delete();
}

void xArg::Delete()
{
    switch (this->type) {
    case String:
        // For strings, listLen holds the block's capacity, so it is reset together with the block.
        free(this->s);
        this->s = nullptr;
        this->listLen = 0;
        break;
    case Matrix:
        // A Matrix always holds its block, because SetType, SetM and operator= allocate it before
        // the type becomes Matrix.
        x_assert(this->m44);
        delete[] this->m44;
        this->m44 = nullptr;
        break;
    case List:
        delete[] this->l;
        this->l = nullptr;
        this->listLen = 0;
        break;
    default:
        break;
    }
    this->type = Void;
}

void xArg::SetType(ArgType t)
{
    // The old contents are freed first, then the new type gets its empty value.
    this->Delete();
    this->type = t;
    switch (t) {
    case Int: this->i = 0; break;
    case Float: this->f = 0.0f; break;
    case Bool: this->b = false; break;
    case String: this->s = nullptr; break;
    case Object: this->o = nullptr; break;
    case List: this->l = nullptr; this->listLen = 0; break;
    case Float4: this->f4.x = this->f4.y = this->f4.z = this->f4.w = 0.0f; break;
    case Matrix:
        this->m44 = new float[16];
        // With k % 5 == 0, the values at indices 0, 5, 10 and 15 are set to 1, which gives the
        // identity diagonal of a 4x4 matrix.
        for (int k = 0; k < 16; k++) this->m44[k] = (k % 5 == 0) ? 1.0f : 0.0f;
        break;
    default: break;
    }
}

xArg& xArg::operator=(const xArg& rhs)
{
    if (this == &rhs) return *this;
    // Assignment of the same type keeps existing blocks: a String reuses its block through StoreS,
    // and a Matrix reuses its 16 floats.
    if (this->type != rhs.type) {
        this->Delete();
    }
    switch (rhs.type) {
    case Void:
        break;
    case Int:
        this->i = rhs.i;
        break;
    case Float:
        this->f = rhs.f;
        break;
    case Bool:
        this->b = rhs.b;
        break;
    case Object:
        this->o = rhs.o;
        break;
    case String:
        this->StoreS(rhs.s);
        break;
    case List: {
        // The copy is built before the old array is freed, so a source that lives inside the old
        // list is still intact while it is copied.
        xArg* copy = nullptr;
        if (rhs.listLen > 0) {
            copy = new xArg[rhs.listLen];
            // Each element is assigned recursively, so nested lists are deep-copied.
            for (int k = 0; k < rhs.listLen; k++) copy[k] = rhs.l[k];
        }
        // If the type differed, Delete has already run and set the type to Void, so the old array
        // is freed only here.
        if (this->type == List) delete[] this->l;
        this->l = copy;
        this->listLen = rhs.listLen;
        break;
    }
    case Float4:
        this->f4 = rhs.f4;
        break;
    case Matrix:
        x_assert(rhs.m44);
        if (this->type != Matrix || !this->m44) this->m44 = new float[16];
        memcpy(this->m44, rhs.m44, 16 * sizeof(float));
        break;
    }
    // The type is set after the switch because the Matrix branch reads the old type to decide
    // whether to allocate.
    this->type = rhs.type;
    return *this;
}

void xArg::SetI(int val)
{
    x_assert((Void == this->type) || (Int == this->type));
    this->type = Int;
    this->i = val;
}

void xArg::SetF(float val)
{
    x_assert((Void == this->type) || (Float == this->type));
    this->type = Float;
    this->f = val;
}

void xArg::SetB(bool val)
{
    x_assert((Void == this->type) || (Bool == this->type));
    this->type = Bool;
    this->b = val;
}

void xArg::SetS(const char* val)
{
    x_assert((Void == this->type) || (String == this->type));
    this->StoreS(val);
}

// A command's template lives as long as its class and is filled again at
// every call: its string arguments keep their blocks (the capacity in
// `listLen`, unused by strings otherwise), and a block large enough takes
// the next text in place instead of a new allocation for every call.
void xArg::StoreS(const char* val)
{
    // A block is reused only when the value is already a String. After Delete the type is Void, so
    // a stale pointer is never freed.
    const bool hasBlock = (String == this->type) && this->s;
    if (!val) {
        if (hasBlock) free(this->s);
        this->s = nullptr;
        this->listLen = 0;
    } else {
        const size_t len = strlen(val);
        x_assert(len < (size_t)INT_MAX);
        // When len < capacity, the text and its terminator fit. A 20-byte block takes 19
        // characters in place, while 20 characters get a new block.
        if (hasBlock && len < (size_t)this->listLen) {
            // The text may be a part of the block's own.
            memmove(this->s, val, len + 1);
        } else {
            // Blocks are at least MinStringBlock bytes, so short texts leave room for later,
            // longer ones.
            const size_t size = X_MAX(len + 1, (size_t)MinStringBlock);
            char* block = static_cast<char*>(malloc(size));
            x_assert(block);
            memcpy(block, val, len + 1);
            // The old block is freed only after the copy, since val may point into it.
            if (hasBlock) free(this->s);
            this->s = block;
            this->listLen = (int)X_MIN(size, (size_t)INT_MAX);
        }
    }
    this->type = String;
}

void xArg::SetO(void* val)
{
    x_assert((Void == this->type) || (Object == this->type));
    this->type = Object;
    this->o = val;
}

void xArg::SetL(xArg* list, int num)
{
    x_assert((Void == this->type) || (List == this->type));
    // Takes ownership of the array, which Delete later frees with delete[]. The old array is freed
    // unless the same pointer is passed again.
    if (this->type == List && this->l != list) delete[] this->l;
    this->type = List;
    this->l = list;
    // A null list always gets length 0, whatever num is.
    this->listLen = list ? num : 0;
}

void xArg::SetF4(const xFloat4& val)
{
    x_assert((Void == this->type) || (Float4 == this->type));
    this->type = Float4;
    this->f4 = val;
}

void xArg::SetM(const float* m)
{
    x_assert((Void == this->type) || (Matrix == this->type));
    x_assert(m);
    // The matrix is copied into the value's own block, so the caller's array need not outlive the
    // call.
    if (this->type != Matrix || !this->m44) this->m44 = new float[16];
    this->type = Matrix;
    memcpy(this->m44, m, 16 * sizeof(float));
}

int xArg::GetI() const
{
    x_assert(Int == this->type);
    return this->i;
}

float xArg::GetF() const
{
    x_assert(Float == this->type);
    return this->f;
}

bool xArg::GetB() const
{
    x_assert(Bool == this->type);
    return this->b;
}

const char* xArg::GetS() const
{
    x_assert(String == this->type);
    return this->s;
}

void* xArg::GetO() const
{
    x_assert(Object == this->type);
    return this->o;
}

int xArg::GetL(xArg*& list) const
{
    x_assert(List == this->type);
    // Returns the length and lends the array; ownership stays with the value.
    list = this->l;
    return this->listLen;
}

const xFloat4& xArg::GetF4() const
{
    x_assert(Float4 == this->type);
    return this->f4;
}

const float* xArg::GetM() const
{
    x_assert(Matrix == this->type);
    return this->m44;
}
