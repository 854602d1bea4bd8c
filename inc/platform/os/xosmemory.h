#ifndef XOS_MEMORY_H
#define XOS_MEMORY_H
//------------------------------------------------------------------------------
//  The memory of the running process as the C library and the system
//  count it.
//------------------------------------------------------------------------------

// Bytes the C library's allocator has handed out and not taken back (heap
// and separately mapped blocks). It walks every free block: milliseconds
// on a large heap.
long long xOsHeapBytesInUse();

// Gives the allocator's free pages back to the system, which it keeps for
// reuse otherwise. Worth it where a phase that freed much has ended.
void xOsReleaseFreeMemory();

// A reader of the process's resident size (its pages in memory). It keeps
// the system's figures open, so that each reading is one system call.
// Returns the reader, or -1 when the figures cannot be opened.
int xOsResidentOpen();
// Resident bytes, or -1 when unknown (always for the reader -1).
long long xOsResidentBytes(int reader);
// Closes a reader; -1 is ignored.
void xOsResidentClose(int reader);

#endif
