#ifndef X_FILE_H
#define X_FILE_H
//------------------------------------------------------------------------------
//  xFile: the file object of the file server; all file access goes through
//  it. Names are assigned paths ("home:data/x.xml"); the server expands them.
//  Subclasses (archive files, RAM files) replace the virtual operations;
//  PutS and GetS work through them unchanged. The base class reads and
//  writes disk files.
//
//  Access modes are letters of which only 'r'/'R' (read) and 'w'/'W'
//  (write) count: with write access the file is created anew, otherwise an
//  existing file is opened for reading. A directory never opens as a file.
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
    // The count written; less than numBytes when the write failed (a full
    // disk): callers that must not lose data compare it.
    virtual int Write(const void* buffer, int numBytes);
    // The count read; less than numBytes at the end of the file.
    virtual int Read(void* buffer, int numBytes);
    virtual int Tell();
    // origin: CURRENT, START or END (END plus offset). False when the
    // position would be invalid.
    virtual bool Seek(int offset, int origin);
    virtual bool Eof();
    virtual int GetSize();
    // Last-write time as a Windows file time (100 ns since 1601), 0 when
    // it cannot be read.
    virtual uint64_t GetLastWriteTime();
    // Copies the other open file from its current position (normally its
    // start) to its end into this file. Returns the bytes written here;
    // fewer than were left in the other file means the copy failed.
    virtual int AppendFile(xFile* other);

    bool IsOpen() const { return this->isOpen; }
    // Writes the text without its terminator; false when not all of it
    // was written.
    bool PutS(const char* buffer);
    // Reads a line: up to a newline, a zero byte or the end of the data.
    // The newline is not kept (a carriage return before it is). True when a
    // line was read; false at the end of the data, or when numChars - 1
    // characters filled the buffer without a line end (the rest of the
    // line follows on the next call). The buffer is always terminated.
    bool GetS(char* buffer, int numChars);
    ushort GetLineNumber() const { return this->lineNumber; }

protected:
    ushort lineNumber;
    bool isOpen;

private:
    int fd;
};

#endif
