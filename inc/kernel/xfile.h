#ifndef X_FILE_H
#define X_FILE_H
//------------------------------------------------------------------------------
//  xFile: the file object of the file server; all file access goes through
//  it. Names are assigned paths ("home:data/x.xml"); the server expands them.
//  Subclasses (archive files, RAM files) replace the virtual operations;
//  PutS and GetS work through them unchanged.
//------------------------------------------------------------------------------
#include "kernel/xrefcounted.h"
#include <cstdint>

class xFile : public xRefCounted {
public:
    enum SeekOrigin {
        CURRENT = 0,
        START = 1,
        END = 2,
    };

    xFile();
    virtual ~xFile();
    virtual bool Exists(const char* fileName);
    virtual bool Open(const char* fileName, const char* accessMode);
    virtual void Close();
    // The count written; less than numBytes when the write failed.
    virtual int Write(const void* buffer, int numBytes);
    virtual int Read(void* buffer, int numBytes);
    virtual int Tell();
    virtual bool Seek(int offset, int origin);
    virtual bool Eof();
    virtual int GetSize();
    // Last-write time as a Windows file time (100 ns since 1601), 0 when
    // it cannot be read.
    virtual uint64_t GetLastWriteTime();
    virtual int AppendFile(xFile* other);

    bool IsOpen() const { return this->isOpen; }
    // Writes the text without its terminator; false when not all of it
    // was written.
    bool PutS(const char* buffer);
    // Reads a line (without its newline); see the file server's notes.
    bool GetS(char* buffer, int numChars);
    ushort GetLineNumber() const { return this->lineNumber; }

protected:
    ushort lineNumber;
    bool isOpen;

private:
    int fd;
};

#endif
