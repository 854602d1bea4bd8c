//------------------------------------------------------------------------------
//  xXpkFileWrapper: mounting one archive. Nothing read from the file is
//  trusted: every length, offset and size is checked against the file and
//  the table's limits before it is used.
//------------------------------------------------------------------------------
#include "file/xxpkfilewrapper.h"
#include "kernel/xlefileio.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include <cstdint>
#include <cstring>
#include <vector>

static const char* const kNoName = "<noname>";

xXpkFileWrapper::xXpkFileWrapper()
    : node(this), dataStart(0), isOpen(false), binaryFile(nullptr), asciiFile(nullptr)
{
}

xXpkFileWrapper::~xXpkFileWrapper()
{
    x_assert(!this->node.IsLinked());
    if (this->isOpen) {
        this->Close();
    }
    this->toc.Clear();
}

xString xXpkFileWrapper::NameFromFileName(const char* absFilename)
{
    x_assert(absFilename);
    xString path(absFilename);
    xString name = path.ExtractFileName();
    name.CutExtension();
    name.ToLower();
    return name;
}

int xXpkFileWrapper::FolderLength(const char* absFilename)
{
    x_assert(absFilename);
    const char* slash = strrchr(absFilename, '/');
    return slash ? (int)(slash - absFilename) : 0;
}

void xXpkFileWrapper::ReleaseFiles()
{
    if (this->binaryFile) {
        if (this->binaryFile->IsOpen()) this->binaryFile->Close();
        this->binaryFile->Release();
        this->binaryFile = nullptr;
    }
    if (this->asciiFile) {
        if (this->asciiFile->IsOpen()) this->asciiFile->Close();
        this->asciiFile->Release();
        this->asciiFile = nullptr;
    }
}

bool xXpkFileWrapper::Open(xFileServer2* fs, const char* rootPath, const char* absFilename, const char* readAs)
{
    x_assert(!this->isOpen);
    x_assert(fs);
    x_assert(rootPath);
    x_assert(absFilename);

    this->fileName = absFilename;
    this->readAs = readAs ? readAs : absFilename;
    // Plain disk files: the archive itself is never read through archives.
    this->binaryFile = fs->xFileServer2::NewFileObject();
    this->asciiFile = fs->xFileServer2::NewFileObject();
    if (!this->binaryFile->Open(absFilename, "rb")) {
        x_printf("xXpkFileWrapper: could not open file '%s' in read binary mode!\n", absFilename);
        this->ReleaseFiles();
        return false;
    }
    if (!this->asciiFile->Open(absFilename, "r")) {
        x_printf("xXpkFileWrapper: could not open file '%s' in ascii binary mode!\n", absFilename);
        this->ReleaseFiles();
        return false;
    }

    this->toc.Clear();
    this->toc.SetRootPath(rootPath);
    this->toc.SetFileWrapper(this);
    if (!this->ReadHeader() || !this->ReadToc()) {
        x_printf("xXpkFileWrapper: could not parse table of contents in file '%s'!\n", absFilename);
        this->toc.Clear();
        this->ReleaseFiles();
        return false;
    }
    this->isOpen = true;
    return true;
}

void xXpkFileWrapper::Close()
{
    x_assert(this->isOpen);
    this->ReleaseFiles();
    this->toc.Clear();
    this->isOpen = false;
}

bool xXpkFileWrapper::ReadHeader()
{
    xFile* file = this->binaryFile;
    int32_t magic = 0;
    int32_t headerLen = 0;
    int32_t dataOffset = 0;
    if (!file->Seek(0, xFile::START) || !x_readi32le(file, magic) || (xFourCC)magic != XPK_MAGIC ||
        !x_readi32le(file, headerLen) || !x_readi32le(file, dataOffset)) {
        x_printf("Error reading header in xpk file '%s'\n", this->fileName.Get());
        return false;
    }
    // The DATA code and length must lie inside the file, behind the header.
    int64_t fileSize = file->GetSize();
    if (dataOffset < 12 || (int64_t)dataOffset + 8 > fileSize) {
        return false;
    }
    this->dataStart = dataOffset + 8;
    return true;
}

// Reads a name of the given length; false when it is cut short or is no
// valid single path component.
static bool ReadName(xFile* file, int16_t len, xString& name)
{
    if (len < 1 || len > xXpkToc::MAXNAMELEN) return false;
    char buf[xXpkToc::MAXNAMELEN + 1];
    if (len != file->Read(buf, len)) return false;
    if (!xXpkToc::IsValidName(buf, len)) return false;
    buf[len] = 0;
    name = buf;
    return true;
}

bool xXpkFileWrapper::ReadToc()
{
    xFile* file = this->binaryFile;
    const int64_t fileSize = file->GetSize();
    if (!file->Seek(12, xFile::START)) return false;

    // Length of the full path of each open directory, to keep every path
    // built from the table below MAXPATHLEN. Index 0 is the archive's
    // folder: the limit is the archive's own, as the builder checked it,
    // and an archive mounted below another path (a saved game below its
    // own file) opens all the same.
    int pathLen[xXpkToc::STACKSIZE + 1];
    pathLen[0] = FolderLength(this->readAs.Get());

    for (;;) {
        int32_t code = 0;
        if (!x_readi32le(file, code)) {
            // A read past the end ends the table.
            break;
        }
        if ((xFourCC)code != XPK_DIR && (xFourCC)code != XPK_FILE && (xFourCC)code != XPK_DEND) {
            break;
        }
        int32_t blockLen = 0;
        if (!x_readi32le(file, blockLen)) return false;

        int depth = this->toc.GetDepth();
        if ((xFourCC)code == XPK_DIR) {
            int16_t nameLen = 0;
            xString name;
            if (!x_readi16le(file, nameLen) || blockLen != (int32_t)nameLen + 2) return false;
            if (!ReadName(file, nameLen, name)) return false;
            if (name == kNoName) {
                name = NameFromFileName(this->readAs.Get());
                if (!xXpkToc::IsValidName(name.Get(), name.Length())) return false;
            }
            if (depth >= xXpkToc::STACKSIZE) return false;
            int len = pathLen[depth] + 1 + name.Length();
            if (len >= xXpkToc::MAXPATHLEN) return false;
            if (!this->toc.BeginDirEntry(name.Get())) return false;
            pathLen[depth + 1] = len;
        } else if ((xFourCC)code == XPK_FILE) {
            int32_t offset = 0;
            int32_t length = 0;
            int16_t nameLen = 0;
            xString name;
            if (!x_readi32le(file, offset) || !x_readi32le(file, length) || !x_readi16le(file, nameLen)) return false;
            if (blockLen != (int32_t)nameLen + 10) return false;
            if (!ReadName(file, nameLen, name)) return false;
            if (0 == depth) return false;
            if (offset < 0 || length < 0 || (int64_t)this->dataStart + offset + length > fileSize) return false;
            if (pathLen[depth] + 1 + name.Length() >= xXpkToc::MAXPATHLEN) return false;
            if (!this->toc.AddFileEntry(name.Get(), this->dataStart + offset, length)) return false;
        } else {
            if (blockLen != 0) return false;
            if (!this->toc.EndDirEntry()) return false;
        }
    }
    // An archive without a root directory holds nothing that can be found.
    return nullptr != this->toc.GetRootEntry();
}
