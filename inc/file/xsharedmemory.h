#ifndef X_SHAREDMEMORY_H
#define X_SHAREDMEMORY_H
//------------------------------------------------------------------------------
//  xSharedMemory (registry name "xsharedmemory"): one named block of bytes
//  that a writer hands to readers in this or another process. The writer
//  fills a local buffer and publishes it when it closes, as a POSIX shared
//  memory object named after this object; the publication stays until the
//  object is created again or destroyed. A reader maps the block by name.
//
//  Block layout (little-endian, no gaps): lock byte, int32 capacity, int32
//  size, then size content bytes. Ranges are inclusive byte indices.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xbuffer.h"
#include "platform/os/xosshm.h"
#include <cstddef>

class xSharedMemory : public xRoot {
public:
    enum {
        HeaderSize = 9,
        // Turns of about a millisecond that a lock wait lasts at most.
        MaxLockWaitTurns = 1000,
    };

    xSharedMemory();
    virtual ~xSharedMemory();

    // Opens for writing (dropping an earlier publication). False (logged)
    // when the object's name cannot name a shared block.
    bool Create();
    // Opens the published block of this name for reading. False (logged)
    // when there is none, it cannot be mapped, stays locked, or its header
    // claims more bytes than the block holds.
    bool Open();
    // A writer publishes its content; a reader lets go of the block.
    void Close();
    bool IsOpen() const { return this->isOpen; }

    void Write(const void* v, int startIndex, int endIndex);
    // Copies the range into the read buffer. False (logged) when another
    // process has cut the block below the range since it was mapped.
    bool ReadToBuffer(int startIndex, int endIndex);
    const void* GetReadBuffer() const { return this->readBuffer; }
    int ReadBufferCapacity() const { return this->readBufferCapacity; }
    void SetReadBufferCapacity(int n);
    void SetCapacity(int n);
    int Capacity() const { return this->capacity; }
    int Size() const { return this->size; }
    bool Readable(int startIndex, int endIndex) const;
    bool Writable(int startIndex, int endIndex) const;

    // The system name of the block: "/xelvar2.<object name>"; empty when
    // the object's name cannot be one.
    xString GetMappingName() const;

private:
    struct Mapping {
        xOsSharedBlock block;
        // The block was created here and its name is removed with it.
        bool owner = false;
        xString name;
    };

    // Waits (bounded) until the lock byte reads 0; false when it does not.
    bool Lock();
    void Unlock();
    // True when the mapped block still holds that many bytes; reading
    // beyond what it holds would fault.
    bool MappedBytesHeld(size_t count) const;
    void ReadHeader();
    void WriteHeader();
    void WriteBody();
    bool CloseMapping(Mapping& m);

    xBuffer buffer;
    unsigned char* readBuffer;
    int readBufferCapacity;
    int capacity;
    int size;
    // The held publication, and the block a reader has open.
    Mapping published;
    Mapping reading;
    unsigned char* mapHeader;
    unsigned char* mapBody;
    bool isOpen;
    bool isWriter;
};

#endif
