#ifndef XOS_SHM_H
#define XOS_SHM_H
//------------------------------------------------------------------------------
//  Named blocks of shared memory that other processes of the same user can
//  map by name. Names are one path component (no '/') of at most the
//  system's name length. The functions return 0 or the system's error code.
//------------------------------------------------------------------------------
#include <cstddef>
#include <cstdint>

struct xOsSharedBlock {
    int fd = -1;
    // The mapped bytes (null while not mapped) and their count; after
    // xOsSharedBlockOpen the count is the block's size at that time.
    unsigned char* view = nullptr;
    size_t length = 0;
};

// Creates the block of that name anew with `length` bytes (zeros) and maps
// it for reading and writing. An older block of the name is removed first;
// processes that have it open keep their copy.
int xOsSharedBlockCreate(const char* name, size_t length, xOsSharedBlock& block);
// Opens the block of that name for reading; `length` is its size now.
int xOsSharedBlockOpen(const char* name, xOsSharedBlock& block);
// Maps `length` bytes of an opened block for reading.
int xOsSharedBlockMap(xOsSharedBlock& block);
// The size the block has now. Another process may cut the block after it
// was mapped; touching mapped bytes beyond its size then faults, so a
// reader checks this before it reads. -1 when it cannot be read.
int64_t xOsSharedBlockSize(const xOsSharedBlock& block);
// Unmaps the view (the block stays open).
int xOsSharedBlockUnmap(xOsSharedBlock& block);
// Closes the block; with a name, that name is removed too when it still
// stands for this block (and not for a newer one of the same name).
int xOsSharedBlockClose(xOsSharedBlock& block, const char* removeName);

#endif
