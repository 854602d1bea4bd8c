//------------------------------------------------------------------------------
//  xSharedMemory on POSIX shared memory objects.
//------------------------------------------------------------------------------
#include "file/xsharedmemory.h"
#include "kernel/xlefileio.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosclock.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Publishes a named byte block from one process to others through a POSIX shared memory object,
// and reads such a block back. A writer calls Create, fills a private growable buffer with Write,
// and on Close creates the shared object and copies a header and the bytes into it. That published
// mapping stays alive until the next Create or destruction. A reader calls Open, which maps the
// object, waits for the lock byte at offset 0 to read clear and checks the header's size against
// the block; ReadToBuffer then copies ranges into readBuffer. The header holds capacity at offset
// 1 and size at offset 5, each a little-endian 32-bit value, and the body follows after HeaderSize
// bytes.
X_IMPLEMENT_CLASS_NOCMDS(xSharedMemory, "xroot");

// Put in front of the object's name to form the block name, so an object named foo maps to
// /xelvar2.foo.
static const char* const kMappingPrefix = "/xelvar2.";

xSharedMemory::xSharedMemory()
    : readBuffer(nullptr), readBufferCapacity(0), capacity(0), size(0), mapHeader(nullptr), mapBody(nullptr),
      isOpen(false), isWriter(false)
{
    // ReadToBuffer needs a buffer, so one exists from the start; until SetReadBufferCapacity
    // changes it, one read can take at most 1024 bytes.
    this->SetReadBufferCapacity(1024);
}

xSharedMemory::~xSharedMemory()
{
    x_assert(!IsOpen());
    // Both mappings are released here, so a writer's published block lives until this point or
    // until the next Create.
    this->CloseMapping(this->reading);
    this->CloseMapping(this->published);
    free(this->readBuffer);
    this->readBuffer = nullptr;
}

xString xSharedMemory::GetMappingName() const
{
    const char* name = this->GetName();
    size_t len = name ? strlen(name) : 0;
    // One path component the system accepts as a name.
    if (0 == len || strchr(name, '/') || strlen(kMappingPrefix) + len > NAME_MAX) {
        return xString();
    }
    xString result(kMappingPrefix);
    result.Append(name);
    return result;
}

//------------------------------------------------------------------------------
//  ranges and buffers

bool xSharedMemory::Readable(int startIndex, int endIndex) const
{
    // Both indices are inclusive, and only written bytes count: with size 0 no range is readable,
    // and with size 10 the last readable index is 9.
    return this->isOpen && 0 <= startIndex && startIndex <= endIndex && endIndex <= this->size - 1;
}

bool xSharedMemory::Writable(int startIndex, int endIndex) const
{
    // Writes are bounded by capacity, not by size, and are allowed only in writer mode; with
    // capacity 1024 the range 0..1023 passes.
    return this->isOpen && this->isWriter && 0 <= startIndex && startIndex <= endIndex &&
           endIndex <= this->capacity - 1;
}

void xSharedMemory::SetReadBufferCapacity(int n)
{
    x_assert(n > 0);
    // The old buffer's contents are dropped, not carried over.
    free(this->readBuffer);
    this->readBuffer = nullptr;
    this->readBufferCapacity = 0;
    x_assert(this->readBuffer == 0);
    this->readBuffer = static_cast<unsigned char*>(malloc((size_t)n));
    x_assert(this->readBuffer != 0);
    this->readBufferCapacity = n;
}

void xSharedMemory::SetCapacity(int n)
{
    x_assert(n > 0);
    // Requires an open writer with nonzero capacity; the stored capacity is read back from the
    // buffer, so it can differ from n.
    x_assert(this->Writable(0, this->Capacity() - 1));
    this->buffer.SetCapacity(n);
    this->capacity = this->buffer.Capacity();
}

void xSharedMemory::Write(const void* v, int start, int end)
{
    x_assert(this->Writable(start, end));
    x_assert(v != 0);
    this->buffer.Write(v, start, end);
    // Size is the highest written index plus one: writing 0..9 on an empty block gives 10, and a
    // later write of 2..4 leaves it at 10.
    if (end + 1 > this->size) {
        this->size = end + 1;
    }
}

bool xSharedMemory::ReadToBuffer(int start, int end)
{
    x_assert(this->Readable(start, end));
    // The bytes land at the start of readBuffer whatever start is, so the buffer must hold
    // end-start+1 bytes.
    x_assert(ReadBufferCapacity() >= end - start + 1);
    // A writer reads its own unpublished buffer; a reader reads the mapped view.
    if (this->isWriter) {
        this->buffer.Read(this->readBuffer, start, end);
        return true;
    }
    x_assert(this->mapBody != 0);
    // Another process may have shrunk the object since Open, so every read checks the bytes up to
    // end against the block's current size.
    if (!this->MappedBytesHeld((size_t)HeaderSize + (size_t)end + 1)) {
        return false;
    }
    memcpy(this->readBuffer, this->mapBody + start, (size_t)(end - start + 1));
    return true;
}

bool xSharedMemory::MappedBytesHeld(size_t count) const
{
    // A writer checks the block it published and a reader the block it opened; a negative result
    // from the size query counts as not held.
    const Mapping& m = this->isWriter ? this->published : this->reading;
    int64_t size = xOsSharedBlockSize(m.block);
    if (size >= 0 && (uint64_t)size >= count) {
        return true;
    }
    x_printf("xSharedMemory: the block '%s' was cut to %lld bytes by another process; %u bytes cannot be read\n",
             m.name.Get(), (long long)size, (uint)count);
    return false;
}

//------------------------------------------------------------------------------
//  the lock byte and the header

bool xSharedMemory::Lock()
{
    x_assert(this->mapHeader);
    // Waits up to MaxLockWaitTurns turns of about a millisecond for the lock byte to read 0,
    // checking on each turn that the header still fits the block. It does not set the byte; Close
    // sets it after this returns. The acquire load pairs with Unlock's release store, so a reader
    // that sees 0 also sees the header and body written before it.
    for (int turn = 0; turn < MaxLockWaitTurns; turn++) {
        if (!this->MappedBytesHeld(HeaderSize)) {
            return false;
        }
        if (0 == __atomic_load_n(this->mapHeader, __ATOMIC_ACQUIRE)) {
            return true;
        }
        xOsSleep(0.001);
    }
    return false;
}

void xSharedMemory::Unlock()
{
    x_assert(this->mapHeader);
    // The release store makes the header and body stores that precede it visible to a reader whose
    // acquire load sees 0.
    __atomic_store_n(this->mapHeader, (unsigned char)0, __ATOMIC_RELEASE);
}

void xSharedMemory::ReadHeader()
{
    x_assert(this->mapHeader);
    // These values come from another process and are not checked here; Open validates size right
    // after.
    this->capacity = (int)x_loadu32le(this->mapHeader + 1);
    this->size = (int)x_loadu32le(this->mapHeader + 5);
}

void xSharedMemory::WriteHeader()
{
    x_assert(this->mapHeader);
    x_storeu32le(this->mapHeader + 1, (uint32_t)this->capacity);
    x_storeu32le(this->mapHeader + 5, (uint32_t)this->size);
}

void xSharedMemory::WriteBody()
{
    x_assert(this->mapBody != 0);
    int count = this->buffer.Count();
    if (count > 0) {
        memcpy(this->mapBody, this->buffer.Data(), (size_t)count);
    }
}

//------------------------------------------------------------------------------
//  opening and closing

bool xSharedMemory::Create()
{
    x_assert(!this->IsOpen());
    if (this->GetMappingName().IsEmpty()) {
        x_printf("xSharedMemory::Create(): '%s' cannot name a shared block\n", this->GetName());
        return false;
    }
    // A new publication replaces the earlier one.
    this->CloseMapping(this->published);
    this->buffer.Reset();
    this->isOpen = true;
    this->isWriter = true;
    // Capacity starts from the reset buffer and size from zero; nothing is shared until Close.
    this->capacity = this->buffer.Capacity();
    this->size = 0;
    return true;
}

bool xSharedMemory::Open()
{
    x_assert(!this->IsOpen());
    xString name = this->GetMappingName();
    if (name.IsEmpty()) {
        // An unusable name is reported with ENAMETOOLONG, in the same form as an error from
        // opening the block.
        x_printf("Failed to open file mapping (Error: %d).\n", ENAMETOOLONG);
        return false;
    }
    xOsSharedBlock block;
    int err = xOsSharedBlockOpen(name.Get(), block);
    if (err != 0) {
        x_printf("Failed to open file mapping (Error: %d).\n", err);
        return false;
    }
    // A block shorter than the header cannot hold one, and one longer than INT_MAX would not fit
    // the int sizes used for ranges.
    if (block.length < (size_t)HeaderSize || block.length > (size_t)INT_MAX) {
        x_printf("xSharedMemory::Open(): '%s' is no shared block\n", name.Get());
        xOsSharedBlockClose(block, nullptr);
        return false;
    }
    err = xOsSharedBlockMap(block);
    if (err != 0) {
        xOsSharedBlockClose(block, nullptr);
        x_printf("Failed to map view of file (Error: %d).\n", err);
        return false;
    }
    this->reading.block = block;
    this->reading.owner = false;
    this->reading.name = name;
    this->mapHeader = this->reading.block.view;
    this->mapBody = this->reading.block.view + HeaderSize;

    // The lock is waited on, not taken. Open fails if a writer still holds the lock after all
    // turns or if the block was cut below the header.
    if (!this->Lock()) {
        x_printf("xSharedMemory::Open(): '%s' cannot be read: it stays locked or was cut\n", name.Get());
        this->CloseMapping(this->reading);
        return false;
    }
    this->ReadHeader();
    // The header comes from another process: it must fit the block.
    if (this->size < 0 || (size_t)HeaderSize + (size_t)this->size > this->reading.block.length) {
        x_printf("xSharedMemory::Open(): '%s' claims %d bytes but holds %d\n", name.Get(), this->size,
                 (int)(this->reading.block.length - HeaderSize));
        this->CloseMapping(this->reading);
        return false;
    }
    this->isOpen = true;
    this->isWriter = false;
    return true;
}

void xSharedMemory::Close()
{
    x_assert(IsOpen());
    if (this->isWriter) {
        x_assert(this->published.block.fd < 0);
        xString name = this->GetMappingName();
        // A block of this name from before (ours or a stale one) goes;
        // readers that have it open keep their copy.
        size_t length = (size_t)HeaderSize + (size_t)this->size;
        xOsSharedBlock block;
        // The block is sized from size, not capacity, so it holds just the header and the written
        // bytes.
        int err = xOsSharedBlockCreate(name.Get(), length, block);
        if (err != 0) {
            x_printf("Failed to create file mapping (Error: %d).\n", err);
            x_assert(false);
        }
        this->published.block = block;
        this->published.owner = true;
        this->published.name = name;
        this->mapHeader = this->published.block.view;
        this->mapBody = this->published.block.view + HeaderSize;

        // Readers wait while the lock byte is set.
        this->Lock();
        // The byte is set before the header and body are written, so a reader that arrives now
        // waits until Unlock clears it.
        __atomic_store_n(this->mapHeader, (unsigned char)1, __ATOMIC_RELEASE);
        this->WriteHeader();
        this->WriteBody();
        this->Unlock();
    } else {
        // A reader never claims the lock byte, so it has none to clear.
        this->CloseMapping(this->reading);
    }
    // The published mapping and the map pointers stay in place after a writer closes.
    this->isOpen = false;
    this->isWriter = false;
}

bool xSharedMemory::CloseMapping(Mapping& m)
{
    // A mapping with neither descriptor nor view counts as closed, so a second call returns true
    // at once.
    if (m.block.fd < 0 && !m.block.view) return true;
    int err = xOsSharedBlockUnmap(m.block);
    if (err != 0) {
        x_printf("Failed to unmap view of file (Error: %d).\n", err);
        return false;
    }
    // The name goes to the close only for a block this object created, never for one it merely
    // opened.
    err = xOsSharedBlockClose(m.block, m.owner ? m.name.Get() : nullptr);
    if (err != 0) {
        x_printf("Failed to close map handle. (Error: %d)\n", err);
        return false;
    }
    m.owner = false;
    m.name.Clear();
    // Shared state is cleared when the read mapping closes or when nothing is open; closing the
    // published block from Create falls in the second case.
    if (&m == &this->reading || !this->isOpen) {
        this->capacity = 0;
        this->size = 0;
        this->mapBody = nullptr;
        this->mapHeader = nullptr;
    }
    return true;
}
