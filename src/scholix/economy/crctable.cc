//------------------------------------------------------------------------------
//  CrcTable
//------------------------------------------------------------------------------
#include "scholix/economy/crctable.h"
#include "kernel/xfileserver2.h"
#include "platform/os/xosfile.h"
#include <map>
#include <mutex>
#include <string>

namespace {
// The checksums of files on disk, by path, with the stamp each file had
// before it was read. Every game checks the same files; a file whose
// stamp is unchanged (and had settled when it was read) has the same
// bytes, so it is not read again. Archived and missing files are checked
// every time.
struct KnownSum {
    xOsFileStamp stamp;
    uint crc = 0;
};
std::mutex knownMutex;
int filesRead = 0;

std::map<std::string, KnownSum>& KnownSums()
{
    static std::map<std::string, KnownSum>* known = new std::map<std::string, KnownSum>;
    return *known;
}

bool Checksum(xFileServer2* fs, const char* mangled, uint& crc)
{
    xOsFileStamp stamp;
    // The stamp is taken first: a write while the file is read moves it
    // on, and the next check reads the file again.
    if (!xOsGetFileStamp(mangled, stamp)) {
        {
            std::lock_guard<std::mutex> lock(knownMutex);
            filesRead++;
        }
        return fs->Checksum(mangled, crc);
    }
    {
        std::lock_guard<std::mutex> lock(knownMutex);
        auto it = KnownSums().find(mangled);
        if (it != KnownSums().end() && it->second.stamp.SameFile(stamp)) {
            crc = it->second.crc;
            return true;
        }
    }
    const bool read = fs->Checksum(mangled, crc);
    std::lock_guard<std::mutex> lock(knownMutex);
    filesRead++;
    if (!read) return false;
    if (stamp.settled) {
        KnownSum& k = KnownSums()[mangled];
        k.stamp = stamp;
        k.crc = crc;
    } else {
        KnownSums().erase(mangled);
    }
    return true;
}
} // namespace

CrcTable::CrcTable() : fileNames(0, 16), fileCrcs(0, 16), modified(false)
{
    int num = 0;
    const CrcTableEntry* entries = ShippedEntries(num);
    this->AddEntries(entries, num);
}

CrcTable::CrcTable(const CrcTableEntry* entries, int num) : fileNames(0, 16), fileCrcs(0, 16), modified(false)
{
    this->AddEntries(entries, num);
}

void CrcTable::AddEntries(const CrcTableEntry* entries, int num)
{
    x_assert((num >= 0) && (entries || (0 == num)));
    for (int i = 0; i < num; i++) {
        this->AddChecksum(xString(entries[i].name), entries[i].crc);
    }
}

void CrcTable::AddChecksum(const xString& fn, uint crc)
{
    x_assert(!HasChecksum(fn));
    this->fileNames.Append(fn);
    this->fileCrcs.Append(crc);
    x_assert(this->fileNames.Size() == this->fileCrcs.Size());
}

bool CrcTable::HasChecksum(const xString& fn) const
{
    return 0 != this->fileNames.Find(fn);
}

uint CrcTable::GetChecksum(const xString& fn) const
{
    x_assert(HasChecksum(fn));
    for (int i = 0; i < this->fileNames.Size(); i++) {
        if (this->fileNames[i] == fn) {
            return this->fileCrcs[i];
        }
    }
    return 0;
}

int CrcTable::FilesRead()
{
    std::lock_guard<std::mutex> lock(knownMutex);
    return filesRead;
}

void CrcTable::Check(xFileServer2* fs)
{
    x_assert(fs != 0);
    this->modified = false;
    for (int i = 0; i < this->fileNames.Size(); i++) {
        xString path("home:");
        path.Append(this->fileNames[i]);
        xString mangled = fs->ManglePath(path.Get());
        uint crc = 0;
        if (!Checksum(fs, mangled.Get(), crc)) {
            x_printf("CrcTable::Check(): data file '%s' is missing.\n", this->fileNames[i].Get());
            this->modified = true;
        } else if (crc != this->fileCrcs[i]) {
            x_printf("CrcTable::Check(): data file '%s' differs from the shipped one.\n", this->fileNames[i].Get());
            this->modified = true;
        }
    }
}
