#ifndef SCHOLIX_CRCTABLE_H
#define SCHOLIX_CRCTABLE_H
//------------------------------------------------------------------------------
//  CrcTable: the data files that decide the economy and the levels, with
//  the CRC-32 each had when it was shipped. Check compares every listed
//  file ("home:" + name, whole-file CRC of the file server) with its value;
//  a missing file or a different value marks the data as modified, which
//  makes a game count as cheated. The check never stops the game.
//
//  The shipped list is generated from data/ at build time; a file that did
//  not exist then carries a placeholder value and counts as modified.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xFileServer2;

struct CrcTableEntry {
    const char* name;
    uint crc;
};

class CrcTable {
public:
    // The shipped list.
    CrcTable();
    // Another list (tests).
    CrcTable(const CrcTableEntry* entries, int num);

    void AddChecksum(const xString& fn, uint crc);
    bool HasChecksum(const xString& fn) const;
    uint GetChecksum(const xString& fn) const;
    int GetNumFiles() const { return this->fileNames.Size(); }
    const xString& GetFileName(int i) const { return this->fileNames[i]; }

    // Examines every entry; there is no early exit.
    void Check(xFileServer2* fs);
    bool IsModified() const { return this->modified; }

    // The generated list of the shipped files.
    static const CrcTableEntry* ShippedEntries(int& num);
    // How many files the checks read so far (a file on disk whose stamp
    // is unchanged since it was read is not read again); for tests.
    static int FilesRead();

private:
    void AddEntries(const CrcTableEntry* entries, int num);

    xArray<xString> fileNames;
    xArray<uint> fileCrcs;
    bool modified;
};

#endif
