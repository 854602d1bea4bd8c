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
//
//  Regular disk files are buffered: small reads are served from one block read
//  ahead, and small writes gather in the buffer until it fills, until the
//  file is closed or flushed, or until something needs the bytes on disk
//  (a seek outside the read block, the size, the last-write time, a read
//  after writing). A write that fails while the buffer is emptied is
//  reported by the call that emptied it (Write, Flush or Close) and again
//  by Close. Devices and pipes are not buffered: each write reaches them
//  at once, and no read takes more than was asked for.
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
    // False when bytes written since Open did not all reach the file (a
    // full disk); the file is closed in any case.
    virtual bool Close();
    // The count taken; less than numBytes when the write failed (a full
    // disk): callers that must not lose data compare it. Bytes gathered in
    // the buffer count as written; a later failure to write them is
    // reported by Flush or Close.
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
    // Writes the gathered bytes to the file (the log does so after every
    // line). False when they did not all reach it.
    bool Flush();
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
    enum BufferMode { BUF_NONE, BUF_READ, BUF_WRITE };
    // Writes the gathered bytes; false when not all reached the file.
    bool FlushWrite();
    // Brings the descriptor to the logical position with nothing gathered
    // or read ahead; false when gathered bytes could not be written.
    bool Settle();
    int64_t LogicalPos() const;
    // Read and Write without the file server's statistics, which count
    // what these return.
    int ReadUncounted(void* buffer, int numBytes);
    int WriteUncounted(const void* buffer, int numBytes);

    int fd;
    bool buffered;
    // Position of the descriptor.
    int64_t filePos;
    // BUF_READ: buffer holds the bufLen bytes before filePos, bufPos of
    // them consumed. BUF_WRITE: bufLen bytes wait to be written at filePos.
    char* buffer;
    int bufLen;
    int bufPos;
    BufferMode bufMode;
    bool writeFailed;
};

#endif
