/*
 * Reports heap use and resident size, and hands free heap memory back to the system, through glibc
 * and /proc. For resident size, the caller opens a reader once with xOsResidentOpen and passes it
 * to xOsResidentBytes as often as needed. It then closes the reader with xOsResidentClose.
 */
#include "platform/os/xosmemory.h"
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

long long xOsHeapBytesInUse()
{
    struct mallinfo2 mi = mallinfo2();
    // Bytes in use in the main heap plus bytes in separately mapped blocks.
    return (long long)mi.uordblks + (long long)mi.hblkhd;
}

int xOsResidentOpen()
{
    return open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
}

long long xOsResidentBytes(int reader)
{
    if (reader < 0) return -1;
    char buf[128];
    // pread at offset 0 rereads the file from its start on every call, so one open descriptor
    // serves each later reading.
    ssize_t n = pread(reader, buf, sizeof(buf) - 1, 0);
    if (n <= 0) return -1;
    buf[n] = 0;
    long long size = 0, resident = 0;
    if (2 != sscanf(buf, "%lld %lld", &size, &resident)) return -1;
    // The second field of statm counts resident pages, so it is multiplied by the page size.
    return resident * (long long)sysconf(_SC_PAGESIZE);
}

void xOsResidentClose(int reader)
{
    if (reader >= 0) close(reader);
}

void xOsReleaseFreeMemory()
{
    malloc_trim(0);
}
