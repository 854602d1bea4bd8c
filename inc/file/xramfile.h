#ifndef X_RAMFILE_H
#define X_RAMFILE_H
//------------------------------------------------------------------------------
//  xRamFile: a file whose content lives in a named shared memory block
//  (xSharedMemory at "/usr/share/memory/<name>", where <name> is the file
//  name without folder), so that a writer can hand bytes to readers by
//  name. Opened for writing it fills the block and publishes it on Close;
//  opened for reading it maps the published block. When no block can be
//  opened it falls back to the disk file of that name and behaves exactly
//  like an xFile.
//------------------------------------------------------------------------------
#include "kernel/xfile.h"
#include "kernel/xref.h"

class xSharedMemory;

class xRamFile : public xFile {
public:
    xRamFile();
    virtual ~xRamFile();
    // True when a shared memory object of that name exists, or the disk
    // file does.
    virtual bool Exists(const char* fileName);
    virtual bool Open(const char* fileName, const char* accessMode);
    virtual bool Close();
    virtual int Write(const void* buffer, int numBytes);
    virtual int Read(void* buffer, int numBytes);
    virtual int Tell();
    // In memory: CURRENT adds, START sets, END sets the size minus the
    // offset (counting back from the end); the position is clamped to
    // 0 .. size. Always true.
    virtual bool Seek(int offset, int origin);
    virtual bool Eof();
    virtual int GetSize();
    // 0 in memory.
    virtual uint64_t GetLastWriteTime();

    // "/usr/share/memory/<name without folder>"; empty when the name has
    // no usable last part.
    static xString GetObjectPath(const char* fileName);
    // True while the file is open on a shared block.
    bool IsMemoryFile() const { return this->IsOpen() && !this->diskMode; }

private:
    xRef<xSharedMemory> refSharedMemory;
    int position;
    bool diskMode;
};

#endif
