//------------------------------------------------------------------------------
//  The engine's allocation functions: everything comes from the C heap.
//------------------------------------------------------------------------------
#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    // A zero-byte request still takes one byte, so every successful new returns a distinct
    // non-null pointer.
    void* p = malloc(size ? size : 1);
    // The throwing forms report failure only by std::bad_alloc; they never return null.
    if (!p) throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t size)
{
    void* p = malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms return null when malloc fails.
    return malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return malloc(size ? size : 1);
}

void operator delete(void* p) noexcept
{
    // Every new form takes its memory from malloc, so every delete form returns it with free. The
    // size and nothrow arguments are ignored, and a null pointer is a no-op.
    free(p);
}

void operator delete[](void* p) noexcept
{
    free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    free(p);
}
