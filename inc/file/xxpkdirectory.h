#ifndef X_XPKDIRECTORY_H
#define X_XPKDIRECTORY_H
//------------------------------------------------------------------------------
//  xXpkDirectory: the directory object of the archive file server. It
//  opens a disk directory when there is one, else a directory entry of a
//  mounted archive. In a disk directory a mounted file with the extension
//  "xpk" whose full path names an archive entry shows as that entry.
//------------------------------------------------------------------------------
#include "kernel/xdirectory.h"

class xXpkTocEntry;
class xXpkFileWrapper;

class xXpkDirectory : public xDirectory {
public:
    xXpkDirectory();
    virtual ~xXpkDirectory();
    virtual bool Open(const char* dirName);
    virtual void Close();
    virtual bool IsEmpty();
    virtual bool SetToFirstEntry();
    virtual bool SetToNextEntry();
    virtual const char* GetEntryName();
    virtual EntryType GetEntryType();

    // True while this directory lists an archive directory.
    bool IsXpkDir() const { return this->isXpkDir; }

private:
    void ClearArchiveState();
    // After a disk step: shows a mounted "xpk" file as its archive entry.
    void CheckDiskEntry();
    void SetArchiveEntry(xXpkTocEntry* entry);
    // The entry whose name and type this step reports, or null (disk).
    xXpkTocEntry* ShownEntry() const;

    bool isXpkDir;
    bool isArchiveEntry;
    xXpkTocEntry* tocEntry;
    xXpkTocEntry* curSearchEntry;
    // The disk entry's archive entry, and the archives held while in use.
    xXpkTocEntry* diskArchiveEntry;
    xXpkFileWrapper* dirWrapper;
    xXpkFileWrapper* entryWrapper;
    xString xpkEntryName;
};

#endif
