#ifndef XOS_FILE_H
#define XOS_FILE_H
//------------------------------------------------------------------------------
//  Files and folders on the POSIX file system. Paths are plain file system
//  paths with '/' separators. Descriptors are opened close-on-exec.
//------------------------------------------------------------------------------
#include <cstdint>
#include <string>
#include <vector>

// What a path names.
enum class xOsPathKind {
    None,       // nothing, or it cannot be examined
    File,       // anything that is not a directory (regular files, devices)
    Directory,
};

// Opens a file. With `write` the file is created anew (an existing one is
// emptied); with `read` as well it can also be read back. Without `write`
// an existing file is opened for reading. Directories never open as files.
// Returns the descriptor, or -1.
int xOsFileOpen(const char* path, bool read, bool write);
void xOsFileClose(int fd);
// Reads up to numBytes; fewer only at the end of the file or on an error.
// Returns the count read (0 at the end or on an error).
int xOsFileRead(int fd, void* buffer, int numBytes);
// Writes numBytes, retrying partial writes; returns the count that reached
// the file, which is less than numBytes only on an error (a full disk).
int xOsFileWrite(int fd, const void* buffer, int numBytes);
// origin: 0 current position, 1 start, 2 end. False when the position
// would be negative or the system refuses it.
bool xOsFileSeek(int fd, int64_t offset, int origin);
int64_t xOsFileTell(int fd);
int64_t xOsFileSize(int fd);
// Last write of the open file as a Windows file time (100 ns ticks since
// 1601-01-01 UTC); 0 when it cannot be read.
uint64_t xOsFileLastWriteTime(int fd);
// Seconds and nanoseconds since 1970 as a Windows file time.
uint64_t xOsUnixToFileTime(int64_t seconds, long nanoseconds);

xOsPathKind xOsGetPathKind(const char* path);
// Makes one folder (its parent must exist). True on success.
bool xOsMakeDir(const char* path);
// Removes an empty folder.
bool xOsRemoveDir(const char* path);
// Removes a file (never a folder).
bool xOsRemoveFile(const char* path);
// Renames a file, replacing an existing target atomically.
bool xOsRename(const char* from, const char* to);
// Read-only means: nobody may write (all write permission bits clear).
// Setting it clears the write bits; clearing it gives the owner write
// permission back. Other permission bits stay.
bool xOsSetReadOnly(const char* path, bool readOnly);
bool xOsIsReadOnly(const char* path);
// Copies a file's content and permission bits. The copy is written beside
// the target under a temporary name and renamed over it only when complete,
// so a failed copy leaves an existing target as it was.
bool xOsCopyFile(const char* from, const char* to);

struct xOsDirEntry {
    std::string name;
    bool isDir = false;
};
// The entries of a folder without "." and "..", sorted by name without
// regard to ASCII case (compared in upper case; names that differ only in
// case in byte order).
// False when the folder cannot be read.
bool xOsListDir(const char* path, std::vector<xOsDirEntry>& entries);
// The order of xOsListDir: true when a comes before b.
bool xOsNameLess(const std::string& a, const std::string& b);

#endif
