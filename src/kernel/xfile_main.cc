//------------------------------------------------------------------------------
//  xFile on disk files.
//------------------------------------------------------------------------------
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "platform/os/xosfile.h"
#include <cerrno>
#include <cstring>
#include <vector>

// Server statistics are kept when a server exists; a file may outlive the
// server that made it (the log file while the file server is replaced).
static xFileServer2* StatServer()
{
    return xFileServer2::HasInstance() ? xFileServer2::Instance() : nullptr;
}

// Opens the disk file; a path that names something other than a file
// (a named pipe, a socket) is refused at once and said so, since nothing
// the engine reads or writes is meant to wait on one.
static int OpenDiskFile(const char* path, bool read, bool write)
{
    int h = xOsFileOpen(path, read, write);
    if (h < 0 && ENXIO == errno) {
        x_printf("xFile: '%s' is no regular file (a pipe, a socket or a device); it is not opened\n", path);
    }
    return h;
}

// One block of reading ahead and of gathered writes. Larger transfers go
// straight to the descriptor.
static const int kBufferSize = 64 * 1024;

xFile::xFile()
    : lineNumber(0), isOpen(false), fd(-1), buffered(false), filePos(0), buffer(nullptr), bufLen(0), bufPos(0),
      bufMode(BUF_NONE), writeFailed(false)
{
}

xFile::~xFile()
{
    if (this->IsOpen()) {
        if (!this->xFile::Close()) {
            x_printf("xFile: a file was destroyed open and its last bytes could not be written\n");
        }
    }
    delete[] this->buffer;
}

bool xFile::Exists(const char* fileName)
{
    x_assert(fileName != 0);
    xString path = xFileServer2::Instance()->ManglePath(fileName);
    if (xFileServer2::IsUnresolved(path.Get())) return false;
    int h = OpenDiskFile(path.Get(), true, false);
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
    int h = OpenDiskFile(path.Get(), read || !write, write);
    if (h < 0) return false;
    this->fd = h;
    this->buffered = xOsFileIsRegular(h);
    this->filePos = 0;
    this->bufLen = 0;
    this->bufPos = 0;
    this->bufMode = BUF_NONE;
    this->writeFailed = false;
    this->isOpen = true;
    this->lineNumber = 0;
    return true;
}

bool xFile::Close()
{
    x_assert(this->IsOpen());
    bool ok = this->FlushWrite() && !this->writeFailed;
    xOsFileClose(this->fd);
    this->fd = -1;
    this->bufLen = 0;
    this->bufPos = 0;
    this->bufMode = BUF_NONE;
    this->writeFailed = false;
    this->isOpen = false;
    // A closed file object may wait a long time for its next Open.
    delete[] this->buffer;
    this->buffer = nullptr;
    return ok;
}

bool xFile::Flush()
{
    x_assert(this->IsOpen());
    return this->FlushWrite();
}

bool xFile::FlushWrite()
{
    if (BUF_WRITE != this->bufMode) return true;
    int pending = this->bufLen;
    this->bufMode = BUF_NONE;
    this->bufLen = 0;
    if (0 == pending) return true;
    int n = xOsFileWrite(this->fd, this->buffer, pending);
    if (n > 0) this->filePos += n;
    if (n != pending) {
        this->writeFailed = true;
        return false;
    }
    return true;
}

bool xFile::Settle()
{
    if (BUF_READ == this->bufMode) {
        int64_t pos = this->LogicalPos();
        if (this->bufPos != this->bufLen && xOsFileSeek(this->fd, pos, START)) {
            this->filePos = pos;
        }
        this->bufMode = BUF_NONE;
        this->bufLen = 0;
        this->bufPos = 0;
        return true;
    }
    return this->FlushWrite();
}

int64_t xFile::LogicalPos() const
{
    switch (this->bufMode) {
    case BUF_READ: return this->filePos - this->bufLen + this->bufPos;
    case BUF_WRITE: return this->filePos + this->bufLen;
    default: return this->filePos;
    }
}

int xFile::Write(const void* data, int numBytes)
{
    x_assert(this->IsOpen());
    const int n = this->WriteUncounted(data, numBytes);
    if (xFileServer2* fs = StatServer()) fs->AddBytesWritten(n);
    return n;
}

int xFile::WriteUncounted(const void* data, int numBytes)
{
    if (numBytes <= 0) return 0;
    if (!this->buffered) {
        int n = xOsFileWrite(this->fd, data, numBytes);
        if (n > 0) this->filePos += n;
        return n;
    }
    if (BUF_READ == this->bufMode) this->Settle();

    if (BUF_WRITE == this->bufMode && this->bufLen + numBytes > kBufferSize) {
        // The bytes gathered so far must reach the file before these can.
        if (!this->FlushWrite()) return 0;
    }
    if (numBytes >= kBufferSize) {
        int n = xOsFileWrite(this->fd, data, numBytes);
        if (n > 0) this->filePos += n;
        if (n != numBytes) this->writeFailed = true;
        return X_MAX(n, 0);
    }
    if (!this->buffer) this->buffer = new char[kBufferSize];
    if (BUF_WRITE != this->bufMode) {
        this->bufMode = BUF_WRITE;
        this->bufLen = 0;
    }
    memcpy(this->buffer + this->bufLen, data, (size_t)numBytes);
    this->bufLen += numBytes;
    return numBytes;
}

int xFile::Read(void* data, int numBytes)
{
    x_assert(this->IsOpen());
    const int n = this->ReadUncounted(data, numBytes);
    if (xFileServer2* fs = StatServer()) fs->AddBytesRead(X_MAX(n, 0));
    return n;
}

int xFile::ReadUncounted(void* data, int numBytes)
{
    if (numBytes <= 0) return 0;
    if (!this->buffered) {
        int n = xOsFileRead(this->fd, data, numBytes);
        if (n > 0) this->filePos += n;
        return n;
    }
    // Loaders read field by field: most reads are a few bytes of the block.
    if (BUF_READ == this->bufMode && this->bufLen - this->bufPos >= numBytes) {
        memcpy(data, this->buffer + this->bufPos, (size_t)numBytes);
        this->bufPos += numBytes;
        return numBytes;
    }
    // What was written must be in the file before it can be read back.
    if (BUF_WRITE == this->bufMode) this->FlushWrite();

    char* out = static_cast<char*>(data);
    int copied = 0;
    while (copied < numBytes) {
        if (BUF_READ == this->bufMode && this->bufPos < this->bufLen) {
            int n = X_MIN(this->bufLen - this->bufPos, numBytes - copied);
            memcpy(out + copied, this->buffer + this->bufPos, (size_t)n);
            this->bufPos += n;
            copied += n;
            continue;
        }
        // The block read ahead is used up.
        this->bufMode = BUF_NONE;
        this->bufLen = 0;
        this->bufPos = 0;
        int want = numBytes - copied;
        if (want >= kBufferSize) {
            int n = xOsFileRead(this->fd, out + copied, want);
            if (n > 0) {
                this->filePos += n;
                copied += n;
            }
            break;
        }
        if (!this->buffer) this->buffer = new char[kBufferSize];
        int n = xOsFileRead(this->fd, this->buffer, kBufferSize);
        if (n <= 0) break;
        this->filePos += n;
        this->bufMode = BUF_READ;
        this->bufLen = n;
        // A short block is the end of the file: serve it and stop.
        if (n < kBufferSize && n < want) {
            memcpy(out + copied, this->buffer, (size_t)n);
            this->bufPos = n;
            copied += n;
            break;
        }
    }
    return copied;
}

int xFile::Tell()
{
    x_assert(this->IsOpen());
    return (int)this->LogicalPos();
}

bool xFile::Seek(int offset, int origin)
{
    x_assert(this->IsOpen());
    if (xFileServer2* fs = StatServer()) fs->AddSeek();
    if (END == origin) {
        this->Settle();
        if (!xOsFileSeek(this->fd, offset, origin)) return false;
        this->filePos = xOsFileTell(this->fd);
        return true;
    }
    int64_t target = (START == origin) ? (int64_t)offset : this->LogicalPos() + offset;
    // A position before the start is refused and the file stays where it is.
    if (target < 0) return false;
    // Within the block read ahead the position moves without the system
    // (line reading seeks back after every line).
    if (BUF_READ == this->bufMode && target >= this->filePos - this->bufLen && target <= this->filePos) {
        this->bufPos = (int)(target - (this->filePos - this->bufLen));
        return true;
    }
    this->Settle();
    if (!xOsFileSeek(this->fd, target, START)) return false;
    this->filePos = target;
    return true;
}

bool xFile::Eof()
{
    x_assert(this->IsOpen());
    if (BUF_READ == this->bufMode && this->bufPos < this->bufLen) return false;
    this->Settle();
    return this->filePos == xOsFileSize(this->fd);
}

int xFile::GetSize()
{
    x_assert(this->IsOpen());
    this->FlushWrite();
    return (int)xOsFileSize(this->fd);
}

uint64_t xFile::GetLastWriteTime()
{
    x_assert(this->IsOpen());
    this->FlushWrite();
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
