//------------------------------------------------------------------------------
//  xFile on disk files.
//------------------------------------------------------------------------------
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "platform/os/xosfile.h"
#include <vector>

// Server statistics are kept when a server exists; a file may outlive the
// server that made it (the log file while the file server is replaced).
static xFileServer2* StatServer()
{
    return xFileServer2::HasInstance() ? xFileServer2::Instance() : nullptr;
}

xFile::xFile() : lineNumber(0), isOpen(false), fd(-1)
{
}

xFile::~xFile()
{
    if (this->IsOpen()) {
        this->xFile::Close();
    }
}

bool xFile::Exists(const char* fileName)
{
    x_assert(fileName != 0);
    xString path = xFileServer2::Instance()->ManglePath(fileName);
    if (xFileServer2::IsUnresolved(path.Get())) return false;
    int h = xOsFileOpen(path.Get(), true, false);
    if (h < 0) return false;
    xOsFileClose(h);
    return true;
}

bool xFile::Open(const char* fileName, const char* accessMode)
{
    x_assert(!this->IsOpen());
    x_assert(fileName);
    x_assert(accessMode);

    bool read = false;
    bool write = false;
    for (const char* c = accessMode; *c; c++) {
        if (*c == 'r' || *c == 'R') read = true;
        else if (*c == 'w' || *c == 'W') write = true;
    }

    xString path = xFileServer2::Instance()->ManglePath(fileName);
    // A path whose assign did not resolve names no file, not even a new one.
    if (xFileServer2::IsUnresolved(path.Get())) return false;
    int h = xOsFileOpen(path.Get(), read || !write, write);
    if (h < 0) return false;
    this->fd = h;
    this->isOpen = true;
    this->lineNumber = 0;
    return true;
}

void xFile::Close()
{
    x_assert(this->IsOpen());
    xOsFileClose(this->fd);
    this->fd = -1;
    this->isOpen = false;
}

int xFile::Write(const void* buffer, int numBytes)
{
    x_assert(this->IsOpen());
    if (xFileServer2* fs = StatServer()) fs->AddBytesWritten(numBytes);
    if (numBytes <= 0) return 0;
    return xOsFileWrite(this->fd, buffer, numBytes);
}

int xFile::Read(void* buffer, int numBytes)
{
    x_assert(this->IsOpen());
    if (xFileServer2* fs = StatServer()) fs->AddBytesRead(numBytes);
    if (numBytes <= 0) return 0;
    return xOsFileRead(this->fd, buffer, numBytes);
}

int xFile::Tell()
{
    x_assert(this->IsOpen());
    return (int)xOsFileTell(this->fd);
}

bool xFile::Seek(int offset, int origin)
{
    x_assert(this->IsOpen());
    if (xFileServer2* fs = StatServer()) fs->AddSeek();
    return xOsFileSeek(this->fd, offset, origin);
}

bool xFile::Eof()
{
    x_assert(this->IsOpen());
    return xOsFileTell(this->fd) == xOsFileSize(this->fd);
}

int xFile::GetSize()
{
    x_assert(this->IsOpen());
    return (int)xOsFileSize(this->fd);
}

uint64_t xFile::GetLastWriteTime()
{
    x_assert(this->IsOpen());
    return xOsFileLastWriteTime(this->fd);
}

int xFile::AppendFile(xFile* other)
{
    x_assert(other);
    x_assert(other->IsOpen());
    int numBytes = other->GetSize() - other->Tell();
    if (numBytes <= 0) return 0;

    // One block per megabyte keeps memory bounded for large files.
    const int kChunk = 1 << 20;
    std::vector<char> buf((size_t)X_MIN(numBytes, kChunk));
    int written = 0;
    while (written < numBytes) {
        int want = X_MIN(numBytes - written, kChunk);
        int got = other->Read(buf.data(), want);
        if (got > 0) {
            int put = this->Write(buf.data(), got);
            written += put;
            if (put != got) {
                x_printf("xFile::AppendFile(): could only write %d of %d bytes\n", written, numBytes);
                break;
            }
        }
        if (got != want) {
            x_printf("xFile::AppendFile(): could only read %d of %d bytes\n", written, numBytes);
            break;
        }
    }
    return written;
}

bool xFile::PutS(const char* buffer)
{
    x_assert(this->IsOpen());
    x_assert(buffer);
    int len = (int)strlen(buffer);
    if (this->Write(buffer, len) != len) {
        return false;
    }
    this->lineNumber++;
    return true;
}

bool xFile::GetS(char* buffer, int numChars)
{
    x_assert(this->IsOpen());
    x_assert(buffer);
    x_assert(numChars > 0);

    // Read ahead in blocks of 64 bytes, never more than the buffer can hold
    // with its terminator; then seek back to just after the line.
    const int kChunk = 64;
    int startPos = this->Tell();
    int taken = 0;
    int avail = 0;
    bool lineEnd = false;
    bool dataEnd = false;
    buffer[0] = 0;
    while (taken < numChars - 1) {
        if (taken == avail) {
            int want = X_MIN(kChunk, numChars - 1 - taken);
            int got = this->Read(buffer + taken, want);
            if (got < 0) got = 0;
            avail = taken + got;
            buffer[avail] = 0;
            if (got < want) dataEnd = true;
            if (got == 0) break;
        }
        char c = buffer[taken];
        if (c == '\n' || c == 0) {
            lineEnd = true;
            break;
        }
        taken++;
        if (taken == avail && dataEnd) break;
    }

    bool result;
    if (lineEnd) {
        buffer[taken] = 0;
        this->Seek(startPos + taken + 1, START);
        result = true;
    } else if (taken < numChars - 1 || (dataEnd && taken == avail)) {
        // The data ended: what was read is the last line.
        buffer[taken] = 0;
        result = taken > 0;
    } else {
        // The buffer is full without a line end.
        buffer[taken] = 0;
        result = false;
    }
    this->lineNumber++;
    return result;
}
