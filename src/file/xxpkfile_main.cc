//------------------------------------------------------------------------------
//  xXpkFile
//------------------------------------------------------------------------------
#include "file/xxpkfile.h"
#include "file/xxpkfileserver.h"
#include "file/xxpkfilewrapper.h"
#include "file/xxpktoc.h"
#include <cstdint>
#include <cstring>

// Starts as a closed disk file; the archive fields only take effect once Open fills them.
xXpkFile::xXpkFile()
    : tocEntry(nullptr), fileWrapper(nullptr), isArchiveFile(false), isAscii(false), filePos(0)
{
}

xXpkFile::~xXpkFile()
{
    // Only archive-backed files are closed here.
    if (this->isArchiveFile && this->IsOpen()) {
        this->Close();
    }
}

// Releases the wrapper reference taken in Open and resets position and mode; isOpen is left to the
// caller.
void xXpkFile::ClearArchiveState()
{
    if (this->fileWrapper) {
        this->fileWrapper->Release();
    }
    this->fileWrapper = nullptr;
    this->tocEntry = nullptr;
    this->isArchiveFile = false;
    this->isAscii = false;
    this->filePos = 0;
}

// The file entry of a path in the mounted archives, or null.
static xXpkTocEntry* FindFileEntry(const char* fileName)
{
    // Null when no xpk server is installed, when the mangled path is unresolved, or when the path
    // names a directory.
    xXpkFileServer* fs = xXpkFileServer::Current();
    if (!fs) return nullptr;
    xString path = fs->ManglePath(fileName);
    if (xFileServer2::IsUnresolved(path.Get())) return nullptr;
    xXpkTocEntry* entry = fs->FindTocEntry(path.Get());
    return (entry && entry->GetType() == xXpkTocEntry::FILE) ? entry : nullptr;
}

bool xXpkFile::Exists(const char* fileName)
{
    x_assert(fileName != 0);
    // A disk file of that name wins over any archived one.
    if (xFile::Exists(fileName)) return true;
    return nullptr != FindFileEntry(fileName);
}

bool xXpkFile::Open(const char* filename, const char* accessMode)
{
    x_assert(!this->IsOpen());
    x_assert(filename);
    x_assert(accessMode);
    this->ClearArchiveState();

    // An archive is consulted only when the disk open fails.
    if (xFile::Open(filename, accessMode)) {
        return true;
    }
    // Archives are read-only: a write mode that failed on disk does not
    // fall back to an archived file of that name.
    for (const char* c = accessMode; *c; c++) {
        if (*c == 'w' || *c == 'W') return false;
    }
    xXpkTocEntry* entry = FindFileEntry(filename);
    if (!entry) return false;

    this->tocEntry = entry;
    this->fileWrapper = entry->GetFileWrapper();
    x_assert(this->fileWrapper);
    this->fileWrapper->AddRef();
    this->isArchiveFile = true;
    // Text mode is used unless the mode contains 'b'; example: 'r' reads through the wrapper's
    // ascii handle, 'rb' through its binary one.
    this->isAscii = (nullptr == strchr(accessMode, 'b'));
    this->filePos = 0;
    // These base fields are set directly, because xFile::Open did not open this file.
    this->isOpen = true;
    this->lineNumber = 0;
    return true;
}

bool xXpkFile::Close()
{
    x_assert(this->IsOpen());
    if (this->isArchiveFile) {
        this->ClearArchiveState();
        this->isOpen = false;
        return true;
    }
    return xFile::Close();
}

int xXpkFile::Write(const void* buffer, int numBytes)
{
    x_assert(this->IsOpen());
    if (this->isArchiveFile) {
        x_error("xXpkFile: Writing to xpk files not supported!");
    }
    return xFile::Write(buffer, numBytes);
}

int xXpkFile::Read(void* buffer, int numBytes)
{
    x_assert(this->IsOpen());
    if (!this->isArchiveFile) {
        return xFile::Read(buffer, numBytes);
    }
    x_assert(this->tocEntry);
    xXpkFileWrapper* fileWrapper = this->fileWrapper;
    x_assert(fileWrapper);
    // Reads are clipped to the entry; example: length 100, filePos 90 and numBytes 20 give num 10.
    int fileLength = this->tocEntry->GetFileLength();
    x_assert(this->filePos <= fileLength);
    if (numBytes <= 0) return 0;

    int num = X_MIN(numBytes, fileLength - this->filePos);
    if (num <= 0) return 0;
    xFile* file = this->isAscii ? fileWrapper->GetAsciiFile() : fileWrapper->GetBinaryFile();
    // Each read seeks to the entry's data offset plus filePos first, so the shared handle's
    // previous position does not matter.
    if (!file || !file->Seek(this->tocEntry->GetFileOffset() + this->filePos, xFile::START)) {
        return 0;
    }
    int got = file->Read(buffer, num);
    // A negative result counts as nothing, so filePos moves only by bytes actually read.
    if (got < 0) got = 0;
    this->filePos += got;
    return got;
}

int xXpkFile::Tell()
{
    x_assert(this->IsOpen());
    if (!this->isArchiveFile) return xFile::Tell();
    return this->filePos;
}

bool xXpkFile::Seek(int offset, int origin)
{
    x_assert(this->IsOpen());
    if (!this->isArchiveFile) return xFile::Seek(offset, origin);

    // The target is computed in 64 bits and clamped to the range 0 to length, so the call always
    // succeeds; example: length 100 with END and offset 10 gives 110, clamped to 100, and an
    // unknown origin gives 0.
    int64_t length = this->tocEntry->GetFileLength();
    int64_t pos;
    switch (origin) {
    case xFile::CURRENT: pos = (int64_t)this->filePos + offset; break;
    case xFile::START: pos = offset; break;
    case xFile::END: pos = length + offset; break;
    default: pos = 0; break;
    }
    if (pos < 0) pos = 0;
    if (pos > length) pos = length;
    this->filePos = (int)pos;
    return true;
}

bool xXpkFile::Eof()
{
    x_assert(this->IsOpen());
    if (!this->isArchiveFile) return xFile::Eof();
    // End is reached once filePos is at or past the entry's length.
    return this->filePos >= this->tocEntry->GetFileLength();
}

int xXpkFile::GetSize()
{
    x_assert(this->IsOpen());
    if (!this->isArchiveFile) return xFile::GetSize();
    return this->tocEntry->GetFileLength();
}

uint64_t xXpkFile::GetLastWriteTime()
{
    x_assert(this->IsOpen());
    if (!this->isArchiveFile) return xFile::GetLastWriteTime();
    // Archived files report a write time of 0.
    return 0;
}
