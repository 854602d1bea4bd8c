//------------------------------------------------------------------------------
//  xXpkBuilder
//------------------------------------------------------------------------------
#include "base/xloghandler.h"
#include "file/xxpkbuilder.h"
#include "kernel/xlefileio.h"
#include "file/xxpkfilewrapper.h"
#include "kernel/xdirectory.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "platform/os/xosfile.h"
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

// Packs a folder tree into one archive file. Build walks the source folder into an in-memory table
// of directory and file entries, recording each file's size, its offset in the data block and its
// source path. It then writes the archive through xOsReplaceFile, so a file of that name is
// replaced only by a complete archive. The archive is a 12-byte header whose third field holds the
// data block offset, then the table written depth first, then a data block whose length is patched
// in after WriteData copies each file. sourcePaths and nextSource tie the walk to the copy: the
// n-th file added is the n-th file written. kNoName is the stored name of the root entry when
// noname is set.
static const char* const kNoName = "<noname>";

xXpkBuilder::xXpkBuilder()
    : fs(nullptr), tocObject(nullptr), xpkFile(nullptr), dataLength(0), dataOffset(0), dataBlockOffset(0),
      noname(false), nextSource(0)
{
}

xXpkBuilder::~xXpkBuilder()
{
    x_assert(0 == this->xpkFile);
    delete this->tocObject;
}

// Logs the message through the current log handler with X_LOG_PRINT and returns false, so a
// failing step can return this call directly.
bool xXpkBuilder::Fail(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    x_logva(x_getloghandler(), X_LOG_PRINT, fmt, args);
    va_end(args);
    return false;
}

// The path without one trailing '/' (the file system root stays "/").
static xString WithoutSlash(const xString& path)
{
    xString s(path);
    // "data/" becomes "data", while "/" stays as it is.
    if (s.Length() > 1 && s[s.Length() - 1] == '/') s.Truncate(s.Length() - 1);
    return s;
}

static xString Join(const xString& folder, const char* name)
{
    xString s(folder);
    // An empty folder gives "/name", and both "a" and "a/" give "a/name".
    if (s.IsEmpty() || s[s.Length() - 1] != '/') s.Append("/");
    s.Append(name);
    return s;
}

static xString Lower(const char* name)
{
    xString s(name);
    s.ToLower();
    return s;
}

bool xXpkBuilder::Build(xFileServer2* fs, const char* rootPathText, const char* dirNameText, const char* xpkNameText,
                        bool noname, const std::function<bool(const char*)>& accept)
{
    x_assert(fs);
    x_assert(rootPathText && dirNameText && xpkNameText);
    xString rootPath(rootPathText);
    xString dirName(dirNameText);
    xString xpkName(xpkNameText);
    x_assert(!rootPath.IsEmpty());
    x_assert(!dirName.IsEmpty());
    x_assert(!xpkName.IsEmpty());
    x_assert(0 == this->xpkFile);

    this->fs = fs;
    this->noname = noname;
    this->dataLength = 0;
    this->sourcePaths.Clear();
    this->nextSource = 0;
    delete this->tocObject;
    this->tocObject = new xXpkToc;

    // root loses its trailing slash so that Join puts exactly one slash before dirName.
    xString root = WithoutSlash(fs->ManglePath(rootPath.Get()));
    xString srcDir = Join(root, dirName.Get());
    this->targetPath = fs->ManglePath(xpkName.Get());
    if (xFileServer2::IsUnresolved(root.Get()) || xFileServer2::IsUnresolved(this->targetPath.Get())) {
        return this->Fail("xXpkBuilder::Build(): cannot resolve '%s' or '%s'\n", rootPath.Get(), xpkName.Get());
    }
    // Temporary files made while replacing the target start with this prefix; BuildDirectory skips
    // them.
    this->tempPrefix = this->targetPath;
    this->tempPrefix.Append(xOsReplaceTempInfix);

    // The table must stay readable where the archive will lie: the
    // reader measures its paths from the archive's folder.
    xString rootName = noname ? xXpkFileWrapper::NameFromFileName(this->targetPath.Get()) : Lower(dirName.Get());
    if (!xXpkToc::IsValidName(rootName.Get(), rootName.Length())) {
        return this->Fail("xXpkBuilder::Build(): no valid root name for '%s'\n", this->targetPath.Get());
    }
    // A folder length of 20 and the root name data give 20+1+4 = 25; each nested entry then adds 1
    // plus its name length, checked against MAXPATHLEN.
    int rootPathLen = xXpkFileWrapper::FolderLength(this->targetPath.Get()) + 1 + rootName.Length();
    if (rootPathLen >= xXpkToc::MAXPATHLEN) {
        return this->Fail("xXpkBuilder::Build(): path of '%s' too long\n", this->targetPath.Get());
    }

    // The table, from the folder as the directory lists it.
    this->tocObject->SetRootPath(root.Get());
    if (xOsGetPathKind(srcDir.Get()) != xOsPathKind::Directory) {
        return this->Fail("xXpkBuilder::Build(): could not open dir '%s'\n", srcDir.Get());
    }
    this->tocObject->BeginDirEntry(rootName.Get());
    if (!this->BuildDirectory(srcDir, rootPathLen)) {
        return false;
    }
    this->tocObject->EndDirEntry();

    // The archive replaces an old one of its name only when it is complete
    // and on the disk.
    std::string error;
    // refused tells an accept callback's refusal apart from a write or replace failure, so each
    // gets its own message.
    bool refused = false;
    bool ok = xOsReplaceFile(this->targetPath.Get(),
                             [this, &accept, &refused](int fd, const char* tempPath) {
                                 if (!this->WriteArchive(fd, tempPath)) return false;
                                 // accept sees the finished temporary file before it replaces the
                                 // target; when accept is empty, every archive is kept.
                                 refused = accept && !accept(tempPath);
                                 return !refused;
                             },
                             &error);
    // The table is needed only while writing, so it is freed whether or not the replace succeeded.
    delete this->tocObject;
    this->tocObject = nullptr;
    if (refused) {
        return this->Fail("xXpkBuilder::Build(): the new '%s' was refused; the file of that name stays as it was\n",
                          this->targetPath.Get());
    }
    if (!ok) {
        return this->Fail("xXpkBuilder::Build(): could not write '%s': %s\n", this->targetPath.Get(), error.c_str());
    }
    return true;
}

bool xXpkBuilder::WriteArchive(int fd, const char* tempPath)
{
    // The archive goes through a new file object opened on tempPath; fd serves only the final size
    // check.
    this->xpkFile = this->fs->xFileServer2::NewFileObject();
    if (!this->xpkFile->Open(tempPath, "wb")) {
        this->xpkFile->Release();
        this->xpkFile = nullptr;
        return false;
    }
    // The header is the magic, the value 4 and a zero at byte 8, which is overwritten with
    // dataOffset once that is known.
    bool ok = x_writei32le(this->xpkFile, (int32_t)XPK_MAGIC) && x_writei32le(this->xpkFile, 4) &&
              x_writei32le(this->xpkFile, 0);
    ok = ok && this->WriteToc(this->tocObject->GetRootEntry(), true);
    if (ok) {
        this->dataOffset = this->xpkFile->Tell();
        // The data block begins after its 8-byte tag and length, and the file offsets in the table
        // count from there.
        this->dataBlockOffset = this->dataOffset + 8;
        ok = x_writei32le(this->xpkFile, (int32_t)XPK_DATA) && x_writei32le(this->xpkFile, 0);
    }
    ok = ok && this->WriteData(this->tocObject->GetRootEntry());
    // With a 40-byte table, dataOffset is 52 and dataBlockOffset 60, and 1000 data bytes give a
    // 1060-byte file.
    ok = ok && this->xpkFile->Seek(8, xFile::START) && x_writei32le(this->xpkFile, this->dataOffset);
    ok = ok && this->xpkFile->Seek(this->dataOffset + 4, xFile::START) &&
         x_writei32le(this->xpkFile, this->dataLength);
    ok = ok && this->xpkFile->Seek(0, xFile::END);

    // The last bytes reach the disk only here.
    ok = this->xpkFile->Close() && ok;
    this->xpkFile->Release();
    this->xpkFile = nullptr;
    // Whatever the file object kept back must have reached the file.
    return ok && xOsFileSize(fd) == (int64_t)this->dataBlockOffset + this->dataLength;
}

bool xXpkBuilder::BuildDirectory(const xString& dirPath, int pathLen)
{
    xDirectory* dir = this->fs->xFileServer2::NewDirectoryObject();
    if (!dir->Open(dirPath.Get())) {
        delete dir;
        return this->Fail("xXpkBuilder::Build(): could not open dir '%s'\n", dirPath.Get());
    }
    bool ok = true;
    if (!dir->IsEmpty()) {
        do {
            xString entryPath(dir->GetEntryName());
            xString name = entryPath.ExtractFileName();
            // In this do-while, continue jumps to SetToNextEntry, so skipped entries still move
            // the walk on.
            if (name == "." || name == "..") continue;
            // Neither the target nor a temporary file of it (one left by a
            // build that was cut short) goes into the archive.
            if (entryPath == this->targetPath || 0 == strncmp(entryPath.Get(), this->tempPrefix.Get(), this->tempPrefix.Length())) {
                continue;
            }
            if (!xXpkToc::IsValidName(name.Get(), name.Length())) {
                ok = this->Fail("xXpkBuilder::Build(): cannot store the name '%s'\n", entryPath.Get());
                break;
            }
            // A pathLen of 25 and the name tex.dds give 25+1+7 = 33.
            int entryPathLen = pathLen + 1 + name.Length();
            if (entryPathLen >= xXpkToc::MAXPATHLEN) {
                ok = this->Fail("xXpkBuilder::Build(): path too long: '%s'\n", entryPath.Get());
                break;
            }
            xString lowerName = Lower(name.Get());
            if (dir->GetEntryType() == xDirectory::DIRECTORY) {
                if (!this->tocObject->BeginDirEntry(lowerName.Get())) {
                    ok = this->Fail("xXpkBuilder::Build(): folders nested too deep at '%s'\n", entryPath.Get());
                    break;
                }
                ok = this->BuildDirectory(entryPath, entryPathLen);
                // EndDirEntry runs even after a failed recursion, so the table's nesting stays
                // balanced before the loop breaks.
                this->tocObject->EndDirEntry();
                if (!ok) break;
            } else {
                // A file that cannot be read would be missing from the
                // archive: the build fails instead.
                xFile* file = this->fs->xFileServer2::NewFileObject();
                if (!file->Open(entryPath.Get(), "rb")) {
                    file->Release();
                    ok = this->Fail("xXpkBuilder::Build(): cannot read '%s'\n", entryPath.Get());
                    break;
                }
                // Only the size is taken now; WriteEntryData opens the file again to copy its
                // contents.
                int size = file->GetSize();
                file->Close();
                file->Release();
                // Offsets and lengths are stored as signed 32-bit values, so the running total
                // must not pass INT32_MAX.
                if (size < 0 || (int64_t)this->dataLength + size > INT32_MAX) {
                    ok = this->Fail("xXpkBuilder::Build(): archive too large at '%s'\n", entryPath.Get());
                    break;
                }
                // The offset is the data length so far, so files lie back to back in the order
                // they are added, and sourcePaths keeps each path at the matching index.
                this->tocObject->AddFileEntry(lowerName.Get(), this->dataLength, size);
                this->sourcePaths.Append(entryPath);
                this->dataLength += size;
            }
        } while (dir->SetToNextEntry());
    }
    dir->Close();
    delete dir;
    return ok;
}

bool xXpkBuilder::WriteToc(xXpkTocEntry* entry, bool isRoot)
{
    xFile* f = this->xpkFile;
    // The root entry of a noname archive is stored as "<noname>" instead of its table name.
    const char* name = (isRoot && this->noname) ? kNoName : entry->GetName();
    x_assert(name);
    int16_t nameLen = (int16_t)strlen(name);
    if (entry->GetType() == xXpkTocEntry::DIR) {
        // A directory record is the tag, a length of nameLen+2, a 16-bit name length and the name,
        // then its children, then a DEND record of length 0.
        if (!(x_writei32le(f, (int32_t)XPK_DIR) && x_writei32le(f, nameLen + 2) && x_writei16le(f, nameLen) &&
              nameLen == f->Write(name, nameLen))) {
            return false;
        }
        for (xXpkTocEntry* c = entry->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (!this->WriteToc(c, false)) return false;
        }
        return x_writei32le(f, (int32_t)XPK_DEND) && x_writei32le(f, 0);
    }
    // A file record's length counts offset, length, 16-bit name length and name, so "a.png" gives
    // 4+4+2+5 = 15.
    return x_writei32le(f, (int32_t)XPK_FILE) && x_writei32le(f, nameLen + 10) &&
           x_writei32le(f, entry->GetFileOffset()) && x_writei32le(f, entry->GetFileLength()) &&
           x_writei16le(f, nameLen) && nameLen == f->Write(name, nameLen);
}

bool xXpkBuilder::WriteData(xXpkTocEntry* entry)
{
    // Files are visited in the same depth-first order in which WriteToc lists them.
    if (entry->GetType() == xXpkTocEntry::FILE) {
        return this->WriteEntryData(entry);
    }
    for (xXpkTocEntry* c = entry->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!this->WriteData(c)) return false;
    }
    return true;
}

bool xXpkBuilder::WriteEntryData(xXpkTocEntry* entry)
{
    int entryFileOffset = entry->GetFileOffset();
    int entryFileLength = entry->GetFileLength();
    // The assert checks that the walk reaches each file at its recorded offset, so the table's
    // child order must match the order in which files were added.
    x_assert(this->xpkFile->Tell() == (this->dataBlockOffset + entryFileOffset));
    x_assert(this->nextSource < this->sourcePaths.Size());
    const xString& src = this->sourcePaths[this->nextSource++];

    // A file that vanished or shrank since the table was made fails the
    // build; the target stays as it was.
    xFile* file = this->fs->xFileServer2::NewFileObject();
    if (!file->Open(src.Get(), "rb")) {
        file->Release();
        return this->Fail("xXpkBuilder::WriteEntryData(): failed to open src file '%s'!\n", src.Get());
    }
    const int kChunk = 1 << 16;
    // A zero-length file gets a one-byte buffer and the loop never runs; larger files use at most
    // 64 KiB.
    std::vector<char> buf((size_t)X_MIN(X_MAX(entryFileLength, 1), kChunk));
    int done = 0;
    bool ok = true;
    while (ok && done < entryFileLength) {
        // A file of 150000 bytes is copied as 65536, 65536 and 18928 bytes.
        int want = X_MIN(entryFileLength - done, kChunk);
        int bytesRead = file->Read(buf.data(), want);
        // A file that grew is copied only up to its recorded length, and the rest is left out.
        if (bytesRead != want) {
            ok = this->Fail("xXpkBuilder::WriteEntryData(): '%s' is shorter than it was\n", src.Get());
            break;
        }
        int bytesWritten = this->xpkFile->Write(buf.data(), bytesRead);
        if (bytesWritten != bytesRead) {
            ok = false;
            break;
        }
        done += bytesRead;
    }
    file->Close();
    file->Release();
    return ok;
}
