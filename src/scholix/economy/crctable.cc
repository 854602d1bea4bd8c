//------------------------------------------------------------------------------
//  CrcTable
//------------------------------------------------------------------------------
#include "scholix/economy/crctable.h"
#include "kernel/xfileserver2.h"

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

void CrcTable::Check(xFileServer2* fs)
{
    x_assert(fs != 0);
    this->modified = false;
    for (int i = 0; i < this->fileNames.Size(); i++) {
        xString path("home:");
        path.Append(this->fileNames[i]);
        xString mangled = fs->ManglePath(path.Get());
        uint crc = 0;
        if (!fs->Checksum(mangled.Get(), crc)) {
            x_printf("CrcTable::Check(): data file '%s' is missing.\n", this->fileNames[i].Get());
            this->modified = true;
        } else if (crc != this->fileCrcs[i]) {
            x_printf("CrcTable::Check(): data file '%s' differs from the shipped one.\n", this->fileNames[i].Get());
            this->modified = true;
        }
    }
}
