//------------------------------------------------------------------------------
//  xRamFile
//------------------------------------------------------------------------------
#include "file/xramfile.h"
#include "file/xsharedmemory.h"
#include "kernel/xkernelserver.h"
#include <cstdint>
#include <cstring>

// Kernel hierarchy directory under which each RAM file's shared-memory object is named.
static const char* const kMemoryDir = "/usr/share/memory";

xRamFile::xRamFile() : position(0), diskMode(false)
{
}

xRamFile::~xRamFile()
{
    if (this->IsOpen()) {
        this->Close();
    }
    this->refSharedMemory.Invalidate();
}

// Keeps only the text after the last '/', '\\' or ':', so "data:save/a.bin" maps to kMemoryDir +
// "/a.bin" and equal file names in different folders share one object; an empty result means no
// object.
xString xRamFile::GetObjectPath(const char* fileName)
{
    x_assert(fileName);
    const char* name = fileName;
    for (const char* c = fileName; *c; c++) {
        if (*c == '/' || *c == '\\' || *c == ':') name = c + 1;
    }
    // "." and ".." would name other objects of the hierarchy.
    if (!name[0] || 0 == strcmp(name, ".") || 0 == strcmp(name, "..")) {
        return xString();
    }
    xString path(kMemoryDir);
    path.Append("/");
    path.Append(name);
    return path;
}

bool xRamFile::Exists(const char* fileName)
{
    x_assert(fileName != 0);
    xString path = GetObjectPath(fileName);
    xKernelServer* ks = xKernelServer::Instance();
    // True when any object stands at the path, whatever its class; otherwise the disk is asked.
    if (!path.IsEmpty() && ks && ks->Lookup(path.Get())) {
        return true;
    }
    return xFile::Exists(fileName);
}

bool xRamFile::Open(const char* filename, const char* accessMode)
{
    x_assert(filename != 0);
    x_assert(accessMode != 0);
    x_assert(!this->refSharedMemory.isvalid());
    x_assert(!this->IsOpen());

    xSharedMemory* mem = nullptr;
    bool created = false;
    xString path = GetObjectPath(filename);
    xKernelServer* ks = xKernelServer::Instance();
    if (!path.IsEmpty() && ks) {
        xRoot* existing = ks->Lookup(path.Get());
        if (!existing) {
            // A new object is made only when nothing stands at the path; an object of another
            // class leaves mem null and the file opens on disk.
            mem = static_cast<xSharedMemory*>(ks->NewNoFail("xsharedmemory", path.Get()));
            created = (nullptr != mem);
        } else if (existing->IsA("xsharedmemory")) {
            mem = static_cast<xSharedMemory*>(existing);
        }
    }
    if (mem) {
        this->refSharedMemory = mem;
        x_assert(this->refSharedMemory.isvalid());
        // The first 'w' or 'r' decides.
        for (const char* c = accessMode; *c; c++) {
            if (*c == 'w') {
                mem->Create();
                break;
            }
            if (*c == 'r') {
                mem->Open();
                break;
            }
        }
        if (mem->IsOpen()) {
            this->diskMode = false;
            this->position = 0;
            // Base-class state is set here directly because xFile::Open is never called in memory
            // mode.
            this->isOpen = true;
            this->lineNumber = 0;
            return true;
        }
        this->refSharedMemory.Invalidate();
        // Only an object made for this call goes; one that already stood
        // there may hold another file's published content.
        if (created) mem->Release();
    }
    this->diskMode = true;
    return xFile::Open(filename, accessMode);
}

bool xRamFile::Close()
{
    x_assert(IsOpen());
    bool ok = true;
    // diskMode, chosen at Open, routes every operation to either the base class or the shared
    // memory.
    if (this->diskMode) {
        ok = xFile::Close();
    } else {
        xSharedMemory* mem = this->refSharedMemory.get_unsafe();
        if (mem && mem->IsOpen()) {
            mem->Close();
        }
        // The object stays, so a writer's content stays published.
        this->refSharedMemory.Invalidate();
        this->isOpen = false;
    }
    this->diskMode = false;
    this->position = 0;
    return ok;
}

int xRamFile::Write(const void* buffer, int numBytes)
{
    x_assert(this->IsOpen());
    x_assert(buffer != 0);
    // Zero or negative counts return 0 before the mode is consulted.
    if (numBytes <= 0) return 0;
    if (this->diskMode) return xFile::Write(buffer, numBytes);

    xSharedMemory* mem = this->refSharedMemory.Get();
    // end is the inclusive last byte: position 10 and 4 bytes give end 13.
    int64_t end = (int64_t)this->position + numBytes - 1;
    // The block's sizes are 32-bit; a file stays well below that.
    if (end >= (int64_t)(INT32_MAX / 2)) {
        x_printf("xRamFile::Write(): RAM file too large\n");
        return 0;
    }
    // Capacity doubles until the range fits: capacity 64 and end 200 grow to 128, then 256.
    while (!mem->Writable(this->position, (int)end)) {
        mem->SetCapacity(mem->Capacity() * 2);
    }
    mem->Write(buffer, this->position, (int)end);
    this->position += numBytes;
    return numBytes;
}

int xRamFile::Read(void* buffer, int numBytes)
{
    x_assert(this->IsOpen());
    x_assert(buffer != 0);
    x_assert(numBytes > 0);
    if (this->diskMode) return xFile::Read(buffer, numBytes);

    xSharedMemory* mem = this->refSharedMemory.Get();
    // At or past the end a read returns 0 bytes.
    if (this->position >= mem->Size()) return 0;
    // The read buffer grows to at least numBytes and is never shrunk here.
    if (mem->ReadBufferCapacity() < numBytes) {
        mem->SetReadBufferCapacity(numBytes);
    }
    int start = this->position;
    // Clamped to the last byte: size 100, position 90 and 20 bytes give end 99 and a count of 10.
    int end = (int)X_MIN((int64_t)start + numBytes - 1, (int64_t)mem->Size() - 1);
    if (!mem->ReadToBuffer(start, end)) {
        return 0;
    }
    int count = end - start + 1;
    memcpy(buffer, mem->GetReadBuffer(), (size_t)count);
    this->position += count;
    return count;
}

int xRamFile::Tell()
{
    x_assert(this->IsOpen());
    if (this->diskMode) return xFile::Tell();
    return this->position;
}

bool xRamFile::Seek(int offset, int origin)
{
    x_assert(this->IsOpen());
    if (this->diskMode) return xFile::Seek(offset, origin);
    int64_t size = this->refSharedMemory->Size();
    int64_t pos = this->position;
    switch (origin) {
    case xFile::CURRENT: pos += offset; break;
    case xFile::START: pos = offset; break;
    // END counts back from the end: offset 10 on size 100 gives 90; an unknown origin leaves the
    // position unchanged.
    case xFile::END: pos = size - offset; break;
    default: break;
    }
    // The result is clamped to [0, size], so Seek in memory mode always returns true.
    if (pos < 0) pos = 0;
    if (pos > size) pos = size;
    this->position = (int)pos;
    return true;
}

bool xRamFile::Eof()
{
    x_assert(this->IsOpen());
    if (this->diskMode) return xFile::Eof();
    return this->position >= this->refSharedMemory->Size();
}

int xRamFile::GetSize()
{
    x_assert(this->IsOpen());
    if (this->diskMode) return xFile::GetSize();
    return this->refSharedMemory->Size();
}

uint64_t xRamFile::GetLastWriteTime()
{
    x_assert(this->IsOpen());
    if (this->diskMode) return xFile::GetLastWriteTime();
    // Memory files keep no write time and report 0.
    return 0;
}
