#ifndef X_XPKFILE_H
#define X_XPKFILE_H
//------------------------------------------------------------------------------
//  xXpkFile: the file object of the archive file server. It opens a disk
//  file when there is one; otherwise, for reading, a file entry of a
//  mounted archive, which it reads through the archive's shared disk
//  files. Archive files cannot be written; write modes only ever open disk
//  files.
//------------------------------------------------------------------------------
#include "kernel/xfile.h"

class xXpkTocEntry;
class xXpkFileWrapper;

class xXpkFile : public xFile {
public:
    xXpkFile();
    virtual ~xXpkFile();
    virtual bool Exists(const char* fileName);
    virtual bool Open(const char* fileName, const char* accessMode);
    virtual bool Close();
    virtual int Write(const void* buffer, int numBytes);
    virtual int Read(void* buffer, int numBytes);
    virtual int Tell();
    // For archive files: CURRENT adds, START sets, END sets the length plus
    // the offset; the position is clamped to the entry. Always true.
    virtual bool Seek(int offset, int origin);
    virtual bool Eof();
    virtual int GetSize();
    // 0 for archive files.
    virtual uint64_t GetLastWriteTime();

    // True while the file reads from an archive.
    bool IsArchiveFile() const { return this->isArchiveFile; }

private:
    void ClearArchiveState();

    xXpkTocEntry* tocEntry;
    xXpkFileWrapper* fileWrapper;
    bool isArchiveFile;
    bool isAscii;
    int filePos;
};

#endif
