#ifndef XOS_FILE_H
#define XOS_FILE_H
//------------------------------------------------------------------------------
//  Files and folders on the POSIX file system. Paths are plain file system
//  paths with '/' separators. Descriptors are opened close-on-exec.
//------------------------------------------------------------------------------
#include <cstddef>
#include <cstdint>
#include <functional>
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
// an existing file is opened for reading. Only regular files open for
// reading; for writing a character device (/dev/null) opens too. Anything
// else is refused at once, never waited for (a named pipe, a socket):
// -1 with errno ENXIO, or EISDIR for a folder. Returns the descriptor, or
// -1.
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
// True when the open file is a regular file (not a device, pipe or
// socket); false also when it cannot be examined.
bool xOsFileIsRegular(int fd);
// Last write of the open file as a Windows file time (100 ns ticks since
// 1601-01-01 UTC); 0 when it cannot be read.
uint64_t xOsFileLastWriteTime(int fd);
// Seconds and nanoseconds since 1970 as a Windows file time.
uint64_t xOsUnixToFileTime(int64_t seconds, long nanoseconds);

xOsPathKind xOsGetPathKind(const char* path);

// What says whether a file's bytes may have changed since it was last
// looked at: which file it is, its size, and the last change of its
// content and of its status (nanoseconds since 1970; a write or a
// `touch` moves the status change, and nobody can set it back).
// `settled` is false while that change is so recent (within two seconds)
// that a write in the same clock tick would leave the stamp as it is.
struct xOsFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modified = 0;
    int64_t changed = 0;
    bool settled = false;

    bool SameFile(const xOsFileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
               changed == o.changed;
    }
};
// False when the path is no regular file or cannot be examined.
bool xOsGetFileStamp(const char* path, xOsFileStamp& stamp);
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
// Copies a file's content and permission bits through xOsReplaceFile, so
// a failed copy leaves an existing target as it was.
bool xOsCopyFile(const char* from, const char* to);

// Replaces the file at path so that it is, also after a crash, either the
// old file or the complete new one: the content goes to a temporary file
// of a unique name in the same folder ("<path>.tmp-<unique>"), is flushed
// to the disk, renamed over the path, and the folder is flushed so that
// the rename lasts. On any failure the temporary file is removed and an
// existing file at the path stays as it was; `error` (when given) then
// says what failed and why.
//
// The writer fills the temporary file through the descriptor, or through
// a file of its own opened on the temporary path (and closed before it
// returns); it returns false when the content could not be written.
// mode: the permission bits of the new file; -1 keeps those of the file it
// replaces, and a new file gets 0666 less the process's umask.
typedef std::function<bool(int fd, const char* tempPath)> xOsFileWriter;
bool xOsReplaceFile(const char* path, const xOsFileWriter& writer, std::string* error = nullptr, int mode = -1);
// The same with the whole content in memory.
bool xOsReplaceFile(const char* path, const void* data, size_t size, std::string* error = nullptr);
// The same in two steps, for a writer that fills the file over many calls
// through file objects of its own: xOsBeginReplace creates the empty
// temporary file beside path and gives its name; xOsCommitReplace flushes
// it to the disk, gives it the permission bits of the file it replaces,
// renames it over path and flushes the folder. When the commit fails, or
// with xOsAbortReplace, the temporary file is removed and an existing
// file at path stays as it was. A path that names a device (/dev/null) is
// not replaced: then xOsBeginReplace gives true and an empty tempPath, and
// the caller writes to the path itself. A named pipe or a socket at the
// path is replaced as a file would be.
bool xOsBeginReplace(const char* path, std::string& tempPath, std::string* error = nullptr);
bool xOsCommitReplace(const char* tempPath, const char* path, std::string* error = nullptr);
void xOsAbortReplace(const char* tempPath);
// What the temporary files of xOsReplaceFile put between the path and the
// unique part; a folder walk can skip them.
extern const char* const xOsReplaceTempInfix;

// Sets the content of a damaged file aside beside it, so that whatever
// happens to the file next the player's data survives: the copy takes the
// first free name of "<path>.broken", "<path>.broken.2", "<path>.broken.3",
// ... (up to xOsMaxSetAsideCopies). A name is free when nothing stands
// there, not even a folder or a dangling link; an earlier copy is never
// replaced. Bytes set aside already are not copied twice: an earlier copy
// of the same size and the same bytes is named instead (only copies of
// that size are read, the highest number first whatever their dates, each
// up to its first difference, and all together up to twice the size or
// 1 MiB, whichever is more; so the copy at the end of the row, the one
// made last unless it filled a gap left below later copies, is always
// found, and an older one beyond that bound gets a twin rather than
// costing a start minutes). The copy is
// written completely to a temporary file and only then linked to its
// name, so a name never holds half a copy. True with `keptPath` set;
// false (`error` says why) when no copy could be made (a folder that
// cannot be written, a full disk, no free name).
bool xOsSetAside(const char* path, const void* data, size_t size, std::string& keptPath,
                 std::string* error = nullptr);
// The same with the bytes of the regular file at `from`, read piece by
// piece (a huge file is not held in memory).
bool xOsSetAsideFile(const char* path, const char* from, std::string& keptPath, std::string* error = nullptr);
enum { xOsMaxSetAsideCopies = 999 };

enum class xOsReadResult {
    Ok,
    Missing,   // nothing of that name
    NotAFile,  // a folder or something else that is not a regular file
    Failed,    // it exists but cannot be read
};
// True when a regular file stands at path that this process may not open
// for reading (another user's file, an input/output error): it holds
// bytes nobody here can see, and is no damaged file. True as well where a
// folder on the way may not be passed (another user's folder of mode
// 0700): whatever stands there is out of reach, and nothing there may
// count as missing. `error` (when given) says why. False for a readable
// file and where no file stands.
bool xOsIsUnreadableFile(const char* path, std::string* error = nullptr);
// True when the files in the folder at path are out of this process's
// reach: the folder, or one above it, may not be passed (another user's
// folder of mode 0700), so nothing in it can be read, written or even
// seen. `error` (when given) says why. False where it can be passed, and
// where it is plainly missing.
bool xOsIsClosedFolder(const char* path, std::string* error = nullptr);

// True when this process may make files in the folder at path, as
// replacing a file there or setting one aside does: a folder stands there
// that it may pass and write. False for a folder it may only enter or
// read (another user's, of mode 0755 or 0711; one on a file system
// mounted read-only), and where no folder stands; `error` (when given)
// then says why.
bool xOsIsWritableFolder(const char* path, std::string* error = nullptr);

// Reads a whole regular file. `error` (when given) says why it failed.
xOsReadResult xOsReadFile(const char* path, std::string& content, std::string* error = nullptr);

// Removes a folder with everything in it; links inside are removed, never
// followed. True when the folder is gone afterwards.
bool xOsRemoveTree(const char* path);

struct xOsDirEntry {
    std::string name;
    bool isDir = false;
};
// The files and folders in a folder (following links; named pipes,
// sockets and devices are left out) without "." and "..", sorted by name
// without regard to ASCII case (compared in upper case; names that differ
// only in case in byte order).
// False when the folder cannot be read.
bool xOsListDir(const char* path, std::vector<xOsDirEntry>& entries);
// The order of xOsListDir: true when a comes before b.
bool xOsNameLess(const std::string& a, const std::string& b);

#endif
