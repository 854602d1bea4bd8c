//------------------------------------------------------------------------------
//  xSharedMemory on POSIX shared memory objects.
//------------------------------------------------------------------------------
#include "file/xsharedmemory.h"
#include "kernel/xlefileio.h"
#include "kernel/xkernelserver.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

X_IMPLEMENT_CLASS_NOCMDS(xSharedMemory, "xroot");

static const char* const kMappingPrefix = "/xelvar2.";

xSharedMemory::xSharedMemory()
    : readBuffer(nullptr), readBufferCapacity(0), capacity(0), size(0), mapHeader(nullptr), mapBody(nullptr),
      isOpen(false), isWriter(false)
{
    this->SetReadBufferCapacity(1024);
}

xSharedMemory::~xSharedMemory()
{
    x_assert(!IsOpen());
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
    return this->isOpen && 0 <= startIndex && startIndex <= endIndex && endIndex <= this->size - 1;
}

bool xSharedMemory::Writable(int startIndex, int endIndex) const
{
    return this->isOpen && this->isWriter && 0 <= startIndex && startIndex <= endIndex &&
           endIndex <= this->capacity - 1;
}

void xSharedMemory::SetReadBufferCapacity(int n)
{
    x_assert(n > 0);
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
    x_assert(this->Writable(0, this->Capacity() - 1));
    this->buffer.SetCapacity(n);
    this->capacity = this->buffer.Capacity();
}

void xSharedMemory::Write(const void* v, int start, int end)
{
    x_assert(this->Writable(start, end));
    x_assert(v != 0);
    this->buffer.Write(v, start, end);
    if (end + 1 > this->size) {
        this->size = end + 1;
    }
}

void xSharedMemory::ReadToBuffer(int start, int end)
{
    x_assert(this->Readable(start, end));
    x_assert(ReadBufferCapacity() >= end - start + 1);
    if (this->isWriter) {
        this->buffer.Read(this->readBuffer, start, end);
    } else {
        x_assert(this->mapBody != 0);
        memcpy(this->readBuffer, this->mapBody + start, (size_t)(end - start + 1));
    }
}

//------------------------------------------------------------------------------
//  the lock byte and the header

bool xSharedMemory::Lock()
{
    x_assert(this->mapHeader);
    for (int turn = 0; turn < MaxLockWaitTurns; turn++) {
        if (0 == __atomic_load_n(this->mapHeader, __ATOMIC_ACQUIRE)) {
            return true;
        }
        x_sleep(0.001);
    }
    return false;
}

void xSharedMemory::Unlock()
{
    x_assert(this->mapHeader);
    __atomic_store_n(this->mapHeader, (unsigned char)0, __ATOMIC_RELEASE);
}

void xSharedMemory::ReadHeader()
{
    x_assert(this->mapHeader);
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
    this->capacity = this->buffer.Capacity();
    this->size = 0;
    return true;
}

bool xSharedMemory::Open()
{
    x_assert(!this->IsOpen());
    xString name = this->GetMappingName();
    if (name.IsEmpty()) {
        x_printf("Failed to open file mapping (Error: %d).\n", ENAMETOOLONG);
        return false;
    }
    int fd = shm_open(name.Get(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        x_printf("Failed to open file mapping (Error: %d).\n", errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < HeaderSize || st.st_size > (off_t)INT_MAX) {
        x_printf("xSharedMemory::Open(): '%s' is no shared block\n", name.Get());
        close(fd);
        return false;
    }
    void* view = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    if (MAP_FAILED == view) {
        int err = errno;
        close(fd);
        x_printf("Failed to map view of file (Error: %d).\n", err);
        return false;
    }
    this->reading.fd = fd;
    this->reading.view = static_cast<unsigned char*>(view);
    this->reading.length = (size_t)st.st_size;
    this->reading.owner = false;
    this->reading.name = name;
    this->mapHeader = this->reading.view;
    this->mapBody = this->reading.view + HeaderSize;

    if (!this->Lock()) {
        x_printf("xSharedMemory::Open(): '%s' stays locked\n", name.Get());
        this->CloseMapping(this->reading);
        return false;
    }
    this->ReadHeader();
    // The header comes from another process: it must fit the block.
    if (this->size < 0 || (size_t)HeaderSize + (size_t)this->size > this->reading.length) {
        x_printf("xSharedMemory::Open(): '%s' claims %d bytes but holds %d\n", name.Get(), this->size,
                 (int)(this->reading.length - HeaderSize));
        this->CloseMapping(this->reading);
        return false;
    }
    this->isOpen = true;
    this->isWriter = false;
    return true;
}

// True when the name still stands for the block open on fd.
static bool NameIsBlock(const char* name, int fd)
{
    int other = shm_open(name, O_RDONLY | O_CLOEXEC, 0);
    if (other < 0) return false;
    struct stat a, b;
    bool same = fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    close(other);
    return same;
}

void xSharedMemory::Close()
{
    x_assert(IsOpen());
    if (this->isWriter) {
        x_assert(this->published.fd < 0);
        xString name = this->GetMappingName();
        // A block of this name from before (ours or a stale one) goes;
        // readers that have it open keep their copy.
        shm_unlink(name.Get());
        int fd = shm_open(name.Get(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        size_t length = (size_t)HeaderSize + (size_t)this->size;
        if (fd < 0 || ftruncate(fd, (off_t)length) != 0) {
            x_printf("Failed to create file mapping (Error: %d).\n", errno);
            x_assert(false);
        }
        void* view = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (MAP_FAILED == view) {
            int err = errno;
            close(fd);
            shm_unlink(name.Get());
            x_printf("Failed to map view of file (Error: %d).\n", err);
            x_assert(false);
        }
        this->published.fd = fd;
        this->published.view = static_cast<unsigned char*>(view);
        this->published.length = length;
        this->published.owner = true;
        this->published.name = name;
        this->mapHeader = this->published.view;
        this->mapBody = this->published.view + HeaderSize;

        // Readers wait while the lock byte is set.
        this->Lock();
        __atomic_store_n(this->mapHeader, (unsigned char)1, __ATOMIC_RELEASE);
        this->WriteHeader();
        this->WriteBody();
        this->Unlock();
    } else {
        // A reader never claims the lock byte, so it has none to clear.
        this->CloseMapping(this->reading);
    }
    this->isOpen = false;
    this->isWriter = false;
}

bool xSharedMemory::CloseMapping(Mapping& m)
{
    if (m.fd < 0 && !m.view) return true;
    if (m.view && munmap(m.view, m.length) != 0) {
        x_printf("Failed to unmap view of file (Error: %d).\n", errno);
        return false;
    }
    m.view = nullptr;
    if (m.fd >= 0) {
        if (m.owner && NameIsBlock(m.name.Get(), m.fd)) {
            shm_unlink(m.name.Get());
        }
        if (close(m.fd) != 0) {
            x_printf("Failed to close map handle. (Error: %d)\n", errno);
            m.fd = -1;
            return false;
        }
    }
    m.fd = -1;
    m.length = 0;
    m.owner = false;
    m.name.Clear();
    if (&m == &this->reading || !this->isOpen) {
        this->capacity = 0;
        this->size = 0;
        this->mapBody = nullptr;
        this->mapHeader = nullptr;
    }
    return true;
}
