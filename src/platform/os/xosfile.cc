#include "platform/os/xosfile.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What may be opened as a file: a regular file always; for writing also a
// character device (a sink such as /dev/null). A named pipe or a socket
// would make a reader wait for a writer that never comes, and a terminal
// or a device that never ends would feed a reader for good.
static bool OpensAsFile(const struct stat& st, bool write)
{
    if (S_ISREG(st.st_mode)) return true;
    return write && S_ISCHR(st.st_mode);
}

// Opens without waiting: open() on a named pipe blocks until the other
// end is opened, so the kind is checked on the descriptor before anything
// reads or writes, and only then does the descriptor block as usual.
static int OpenChecked(const char* path, int flags, bool write)
{
    int fd;
    do {
        fd = open(path, flags | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !OpensAsFile(st, write)) {
        close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return -1;
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int xOsFileOpen(const char* path, bool read, bool write)
{
    if (!path || !path[0]) return -1;
    int flags = O_CLOEXEC;
    if (write) {
        flags |= (read ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    } else {
        flags |= O_RDONLY;
    }
    return OpenChecked(path, flags, write);
}

void xOsFileClose(int fd)
{
    if (fd >= 0) close(fd);
}

// Moves all the bytes unless the system fails or the file ends; a signal
// interrupting the transfer does not end it.
template <class Transfer, class Ptr> static int TransferAll(int fd, Ptr p, int numBytes, Transfer transfer)
{
    int done = 0;
    while (done < numBytes) {
        ssize_t n = transfer(fd, p + done, (size_t)(numBytes - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += (int)n;
    }
    return done;
}

int xOsFileRead(int fd, void* buffer, int numBytes)
{
    if (fd < 0 || !buffer || numBytes <= 0) return 0;
    return TransferAll(fd, static_cast<char*>(buffer), numBytes, ::read);
}

int xOsFileWrite(int fd, const void* buffer, int numBytes)
{
    if (fd < 0 || !buffer || numBytes <= 0) return 0;
    return TransferAll(fd, static_cast<const char*>(buffer), numBytes, ::write);
}

bool xOsFileSeek(int fd, int64_t offset, int origin)
{
    if (fd < 0) return false;
    int whence;
    switch (origin) {
    case 0: whence = SEEK_CUR; break;
    case 1: whence = SEEK_SET; break;
    case 2: whence = SEEK_END; break;
    default: return false;
    }
    return lseek(fd, (off_t)offset, whence) >= 0;
}

int64_t xOsFileTell(int fd)
{
    if (fd < 0) return 0;
    off_t pos = lseek(fd, 0, SEEK_CUR);
    return pos < 0 ? 0 : (int64_t)pos;
}

int64_t xOsFileSize(int fd)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return 0;
    return (int64_t)st.st_size;
}

bool xOsFileIsRegular(int fd)
{
    struct stat st;
    return (0 == fstat(fd, &st)) && S_ISREG(st.st_mode);
}

uint64_t xOsUnixToFileTime(int64_t seconds, long nanoseconds)
{
    // 1601-01-01 lies 11644473600 seconds before 1970-01-01.
    const int64_t epochDelta = 11644473600LL;
    int64_t s = seconds + epochDelta;
    if (s < 0) return 0;
    return (uint64_t)s * 10000000ULL + (uint64_t)(nanoseconds / 100);
}

uint64_t xOsFileLastWriteTime(int fd)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return 0;
    return xOsUnixToFileTime((int64_t)st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
}

xOsPathKind xOsGetPathKind(const char* path)
{
    struct stat st;
    if (!path || !path[0] || stat(path, &st) != 0) return xOsPathKind::None;
    return S_ISDIR(st.st_mode) ? xOsPathKind::Directory : xOsPathKind::File;
}

bool xOsGetFileStamp(const char* path, xOsFileStamp& stamp)
{
    struct stat st;
    if (!path || !path[0] || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp.device = (uint64_t)st.st_dev;
    stamp.inode = (uint64_t)st.st_ino;
    stamp.size = (int64_t)st.st_size;
    stamp.modified = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = (int64_t)st.st_ctim.tv_sec * 1000000000 + st.st_ctim.tv_nsec;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    const int64_t kSettle = 2000000000;
    stamp.settled = (nowNs - stamp.changed > kSettle) && (nowNs - stamp.modified > kSettle);
    return true;
}

bool xOsMakeDir(const char* path)
{
    return path && path[0] && mkdir(path, 0777) == 0;
}

bool xOsRemoveDir(const char* path)
{
    return path && path[0] && rmdir(path) == 0;
}

bool xOsRemoveFile(const char* path)
{
    if (xOsGetPathKind(path) == xOsPathKind::Directory) return false;
    return path && path[0] && unlink(path) == 0;
}

bool xOsRename(const char* from, const char* to)
{
    return from && to && from[0] && to[0] && rename(from, to) == 0;
}

bool xOsSetReadOnly(const char* path, bool readOnly)
{
    struct stat st;
    if (!path || stat(path, &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (readOnly) mode &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
    else mode |= S_IWUSR;
    return chmod(path, mode) == 0;
}

bool xOsIsReadOnly(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0) return false;
    return 0 == (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

// Writes what is left to read of the open file `src`, piece by piece.
static xOsFileWriter CopyingWriter(int src)
{
    return [src](int dst, const char*) {
        std::vector<char> buf(1 << 16);
        for (;;) {
            ssize_t n = read(src, buf.data(), buf.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (n == 0) return true;
            if (xOsFileWrite(dst, buf.data(), (int)n) != (int)n) return false;
        }
    };
}

bool xOsCopyFile(const char* from, const char* to)
{
    if (!from || !to || !from[0] || !to[0]) return false;
    if (xOsGetPathKind(to) == xOsPathKind::Directory) return false;
    int src = xOsFileOpen(from, true, false);
    if (src < 0) return false;
    struct stat st;
    if (fstat(src, &st) != 0) {
        close(src);
        return false;
    }
    bool ok = xOsReplaceFile(
        to,
        CopyingWriter(src),
        nullptr, (int)(st.st_mode & 0777));
    close(src);
    return ok;
}

//------------------------------------------------------------------------------
//  Replacing a file

const char* const xOsReplaceTempInfix = ".tmp-";

static void SetError(std::string* error, const std::string& what, int err)
{
    if (!error) return;
    *error = what;
    if (err != 0) {
        *error += ": ";
        *error += strerror(err);
    }
}

// Creates a file of a name nobody else uses beside path; the umask applies
// to its permission bits as to any new file.
static int CreateTempFile(const std::string& path, std::string& tempPath)
{
    static std::atomic<unsigned> counter(0);
    for (int attempt = 0; attempt < 100; attempt++) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        char unique[64];
        snprintf(unique, sizeof(unique), "%ld-%u-%lx", (long)getpid(), counter.fetch_add(1),
                 (unsigned long)(ts.tv_nsec ^ (ts.tv_sec << 20)) & 0xffffffUL);
        tempPath = path + xOsReplaceTempInfix + unique;
        int fd;
        do {
            fd = open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Flushes the folder that holds path, so that a rename in it lasts.
static void SyncFolder(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string dir = (slash == std::string::npos) ? std::string(".") : path.substr(0, slash ? slash : 1);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // The new file is in place already; a folder that cannot be flushed
        // changes nothing a caller could act on.
        fsync(dfd);
        close(dfd);
    }
}

// Checks the target and creates the temporary file beside it; -1 with the
// error set when either fails.
static int StartReplace(const char* pathText, std::string& tempPath, std::string* error)
{
    if (!pathText || !pathText[0]) {
        SetError(error, "no file name", 0);
        return -1;
    }
    std::string path(pathText);
    if (xOsGetPathKind(pathText) == xOsPathKind::Directory) {
        SetError(error, "'" + path + "' is a folder", 0);
        return -1;
    }
    int fd = CreateTempFile(path, tempPath);
    if (fd < 0) SetError(error, "could not create a temporary file beside '" + path + "'", errno);
    return fd;
}

// Runs the writer (if any) on the open temporary file while nothing has
// failed yet (`ok`), flushes it to the disk and closes it in any case.
// Returns whether all went well; the first failure is in `what` and `err`.
static bool WriteAndClose(int fd, const std::string& tempPath, const xOsFileWriter* writer, bool ok,
                          std::string& what, int& err)
{
    if (ok && writer) {
        errno = 0;
        if (!(*writer)(fd, tempPath.c_str())) {
            ok = false;
            err = errno;
            what = "could not write '" + tempPath + "'";
        }
    }
    if (ok && fsync(fd) != 0) {
        ok = false;
        err = errno;
        what = "could not flush '" + tempPath + "' to the disk";
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
        what = "could not write '" + tempPath + "'";
    }
    return ok;
}

// Gives the open temporary file its permission bits (mode -1: those of the
// file it replaces), runs the writer when there is one, flushes, closes and
// renames it over the path. On failure the temporary file is removed.
static bool FinishReplace(int fd, const std::string& tempPath, const char* pathText, const xOsFileWriter* writer,
                          std::string* error, int mode)
{
    std::string path(pathText);
    struct stat old;
    if (mode < 0 && stat(pathText, &old) == 0 && S_ISREG(old.st_mode)) {
        mode = (int)(old.st_mode & 0777);
    }
    bool ok = true;
    std::string what;
    int err = 0;
    if (mode >= 0 && fchmod(fd, (mode_t)(mode & 0777)) != 0) {
        ok = false;
        err = errno;
        what = "could not set the permissions of '" + tempPath + "'";
    }
    ok = WriteAndClose(fd, tempPath, writer, ok, what, err);
    if (ok && rename(tempPath.c_str(), pathText) != 0) {
        ok = false;
        err = errno;
        what = "could not rename '" + tempPath + "' to '" + path + "'";
    }
    if (!ok) {
        unlink(tempPath.c_str());
        SetError(error, what, err);
        return false;
    }
    SyncFolder(path);
    return true;
}

bool xOsReplaceFile(const char* pathText, const xOsFileWriter& writer, std::string* error, int mode)
{
    std::string tempPath;
    int fd = StartReplace(pathText, tempPath, error);
    if (fd < 0) return false;
    return FinishReplace(fd, tempPath, pathText, &writer, error, mode);
}

bool xOsBeginReplace(const char* path, std::string& tempPath, std::string* error)
{
    tempPath.clear();
    struct stat st;
    // A device is written in place (/dev/null stays a device); a named
    // pipe or a socket opens for no one and is replaced like a file.
    if (path && path[0] && stat(path, &st) == 0 && S_ISCHR(st.st_mode)) return true;
    int fd = StartReplace(path, tempPath, error);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool xOsCommitReplace(const char* tempPath, const char* path, std::string* error)
{
    if (!tempPath || !tempPath[0] || !path || !path[0]) {
        SetError(error, "no file name", 0);
        return false;
    }
    int fd;
    do {
        fd = open(tempPath, O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(error, std::string("could not open '") + tempPath + "'", errno);
        unlink(tempPath);
        return false;
    }
    return FinishReplace(fd, tempPath, path, nullptr, error, -1);
}

void xOsAbortReplace(const char* tempPath)
{
    if (tempPath && tempPath[0]) unlink(tempPath);
}

// Writes the bytes in pieces that a single write can take.
static xOsFileWriter MemoryWriter(const void* data, size_t size)
{
    return [data, size](int fd, const char*) {
        const char* p = static_cast<const char*>(data);
        size_t done = 0;
        while (done < size) {
            int chunk = (int)std::min(size - done, (size_t)(1 << 30));
            if (xOsFileWrite(fd, p + done, chunk) != chunk) return false;
            done += (size_t)chunk;
        }
        return true;
    };
}

bool xOsReplaceFile(const char* path, const void* data, size_t size, std::string* error)
{
    if (!data && size > 0) {
        SetError(error, "no content", 0);
        return false;
    }
    return xOsReplaceFile(
        path,
        MemoryWriter(data, size),
        error);
}

//------------------------------------------------------------------------------
//  Setting a damaged file aside

// Gives the complete temporary file the name `to` unless something stands
// there already: 0 when it took the name (the temporary name is then gone
// or still to be removed by the caller, see `moved`), else the errno
// (EEXIST when the name is taken).
static int TakeNameIfFree(const std::string& tempPath, const std::string& to, bool& moved)
{
    moved = false;
    // A hard link never replaces what stands at its name.
    if (0 == link(tempPath.c_str(), to.c_str())) return 0;
    int err = errno;
    if (EEXIST == err) return err;
    // A file system without hard links (FAT on a stick): a rename that
    // refuses to replace, or, where even that is unknown, a look first.
    if (0 == renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)) {
        moved = true;
        return 0;
    }
    err = errno;
    if (EINVAL != err && ENOSYS != err) return err;
    struct stat st;
    if (0 == lstat(to.c_str(), &st)) return EEXIST;
    if (ENOENT != errno) return errno;
    if (0 != rename(tempPath.c_str(), to.c_str())) return errno;
    moved = true;
    return 0;
}

// The name of the n-th copy (1: "<path>.broken").
static std::string CopyName(const std::string& path, int n)
{
    return path + ".broken" + (1 == n ? std::string() : "." + std::to_string(n));
}

// Gives up to `n` bytes of the damaged content from `offset` on; fewer
// only at its end, -1 when it cannot be read.
typedef std::function<ssize_t(int64_t offset, char* buf, size_t n)> SourceReader;

// Whether the regular file at `copy` holds exactly `size` bytes equal to
// the source's. Stops at the first difference, and where the copy's bytes
// it may still read (`budget`, which it lessens) run out before its end:
// then false.
static bool HoldsSameBytes(const std::string& copy, int64_t size, const SourceReader& source, int64_t& budget)
{
    const int fd = OpenChecked(copy.c_str(), O_RDONLY | O_CLOEXEC, false);
    if (fd < 0) return false;
    bool same = xOsFileSize(fd) == size;
    std::vector<char> mine(1 << 16), theirs(1 << 16);
    // A first small piece: most copies that differ do so at once.
    size_t piece = 1 << 12;
    for (int64_t done = 0; same && done < size; piece = mine.size()) {
        const size_t want = (size_t)std::min<int64_t>(std::min<int64_t>(size - done, (int64_t)piece), budget);
        if (0 == want) {
            same = false;
            break;
        }
        budget -= (int64_t)want;
        const ssize_t got = source(done, mine.data(), want);
        same = got == (ssize_t)want && TransferAll(fd, theirs.data(), (int)want, ::read) == (int)want &&
               0 == memcmp(mine.data(), theirs.data(), want);
        done += (int64_t)want;
    }
    close(fd);
    return same;
}

// An earlier copy that holds the same bytes (a damaged file that a start
// set aside and that no run has replaced since, as after a game that was
// killed before it could end); empty when there is none. Only copies of
// the same size are read, the highest number first, each only up to its
// first difference, and all of them together only up to twice the size
// (at least 1 MiB): hundreds of copies of a huge file that differ only
// near their ends cost no more than two reads of it, a huge old copy of
// another size nothing. The numbers are the order in which this program
// made the copies, whatever their dates say (a clock set back, a folder
// copied with its dates), so the copy a start has just made at the end of
// the row is read first and whole; an older copy beyond the bound is not
// found, and the bytes get a copy of their own.
static std::string FindSameCopy(const std::string& path, int64_t size, const SourceReader& source)
{
    int64_t budget = std::max<int64_t>(2 * size, (int64_t)1 << 20);
    for (int n = xOsMaxSetAsideCopies; n >= 1 && budget > 0; n--) {
        const std::string candidate = CopyName(path, n);
        struct stat st;
        if (0 != lstat(candidate.c_str(), &st) || !S_ISREG(st.st_mode) || (int64_t)st.st_size != size) continue;
        if (HoldsSameBytes(candidate, size, source, budget)) return candidate;
    }
    return std::string();
}

static bool SetAside(const char* pathText, int64_t size, const SourceReader& source, const xOsFileWriter& writer,
                     std::string& keptPath, std::string* error)
{
    keptPath.clear();
    if (!pathText || !pathText[0]) {
        SetError(error, "no file name", 0);
        return false;
    }
    const std::string path(pathText);
    keptPath = FindSameCopy(path, size, source);
    if (!keptPath.empty()) return true;
    std::string tempPath;
    int fd = CreateTempFile(path, tempPath);
    if (fd < 0) {
        SetError(error, "could not create a temporary file beside '" + path + "'", errno);
        return false;
    }
    std::string what;
    int err = 0;
    const bool ok = WriteAndClose(fd, tempPath, &writer, true, what, err);
    if (!ok) {
        unlink(tempPath.c_str());
        SetError(error, what, err);
        return false;
    }
    for (int n = 1; n <= xOsMaxSetAsideCopies; n++) {
        const std::string candidate = CopyName(path, n);
        bool moved = false;
        err = TakeNameIfFree(tempPath, candidate, moved);
        if (EEXIST == err) continue;
        if (!moved) unlink(tempPath.c_str());
        if (0 != err) {
            SetError(error, "could not name the copy '" + candidate + "'", err);
            return false;
        }
        SyncFolder(candidate);
        keptPath = candidate;
        return true;
    }
    unlink(tempPath.c_str());
    SetError(error, "no free name for a copy beside '" + path + "'", 0);
    return false;
}

bool xOsSetAside(const char* path, const void* data, size_t size, std::string& keptPath, std::string* error)
{
    if (!data && size > 0) {
        SetError(error, "no content", 0);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    const SourceReader source = [bytes, size](int64_t offset, char* buf, size_t n) -> ssize_t {
        if (offset < 0 || (size_t)offset > size) return -1;
        n = std::min(n, size - (size_t)offset);
        if (n > 0) memcpy(buf, bytes + offset, n);
        return (ssize_t)n;
    };
    return SetAside(path, (int64_t)size, source, MemoryWriter(data, size), keptPath, error);
}

bool xOsSetAsideFile(const char* path, const char* from, std::string& keptPath, std::string* error)
{
    keptPath.clear();
    const int src = (from && from[0]) ? xOsFileOpen(from, false, false) : -1;
    if (src < 0) {
        SetError(error, std::string("could not open '") + (from ? from : "") + "'", errno);
        return false;
    }
    // Read at offsets for the comparison, so that the copy still starts
    // at the file's first byte.
    const SourceReader source = [src](int64_t offset, char* buf, size_t n) -> ssize_t {
        size_t done = 0;
        while (done < n) {
            const ssize_t got = pread(src, buf + done, n - done, (off_t)(offset + (int64_t)done));
            if (got < 0 && EINTR == errno) continue;
            if (got < 0) return -1;
            if (0 == got) break;
            done += (size_t)got;
        }
        return (ssize_t)done;
    };
    const bool ok = SetAside(path, xOsFileSize(src), source, CopyingWriter(src), keptPath, error);
    close(src);
    return ok;
}

//------------------------------------------------------------------------------
//  Reading a whole file, removing a tree

bool xOsIsUnreadableFile(const char* path, std::string* error)
{
    struct stat st;
    if (!path || !path[0]) return false;
    if (0 != stat(path, &st)) {
        // A folder on the way that may not be passed hides what stands
        // there: a file may, and it is out of reach all the same.
        if (EACCES != errno) return false;
        SetError(error, std::string("could not read '") + path + "'", EACCES);
        return true;
    }
    if (!S_ISREG(st.st_mode)) return false;
    const int fd = OpenChecked(path, O_RDONLY | O_CLOEXEC, false);
    if (fd >= 0) {
        close(fd);
        return false;
    }
    const int err = errno;
    // Gone or replaced by something else meanwhile: no file to keep.
    if (ENOENT == err || ENOTDIR == err || EISDIR == err || ENXIO == err) return false;
    SetError(error, std::string("could not read '") + path + "'", err);
    return true;
}

bool xOsIsClosedFolder(const char* path, std::string* error)
{
    if (!path || !path[0]) return false;
    std::string inside(path);
    if ('/' != inside.back()) inside += '/';
    inside += '.';
    struct stat st;
    if (0 == stat(inside.c_str(), &st) || EACCES != errno) return false;
    SetError(error, std::string("could not enter the folder '") + path + "'", EACCES);
    return true;
}

bool xOsIsWritableFolder(const char* path, std::string* error)
{
    if (!path || !path[0]) {
        SetError(error, "no folder name", 0);
        return false;
    }
    struct stat st;
    if (0 != stat(path, &st)) {
        SetError(error, std::string("could not find the folder '") + path + "'", errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetError(error, std::string("'") + path + "' is no folder", 0);
        return false;
    }
    // Asked with this process's effective rights, as a new file would be
    // made; nothing is made to find out.
    if (0 == faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS)) return true;
    SetError(error, std::string("could not write in the folder '") + path + "'", errno);
    return false;
}

xOsReadResult xOsReadFile(const char* path, std::string& content, std::string* error)
{
    content.clear();
    if (!path || !path[0]) {
        SetError(error, "no file name", 0);
        return xOsReadResult::Missing;
    }
    int fd = OpenChecked(path, O_RDONLY | O_CLOEXEC, false);
    if (fd < 0) {
        int err = errno;
        if (err == EISDIR || err == ENXIO) {
            SetError(error, std::string("'") + path + "' is not a file", 0);
            return xOsReadResult::NotAFile;
        }
        SetError(error, std::string("could not read '") + path + "'", err);
        return (err == ENOENT || err == ENOTDIR) ? xOsReadResult::Missing : xOsReadResult::Failed;
    }
    char buf[1 << 14];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            close(fd);
            content.clear();
            SetError(error, std::string("could not read '") + path + "'", err);
            return xOsReadResult::Failed;
        }
        if (n == 0) break;
        content.append(buf, (size_t)n);
    }
    close(fd);
    return xOsReadResult::Ok;
}

// Trees deeper than this were not made by the engine; they are left alone
// rather than risking the stack.
static const int kMaxTreeDepth = 64;

static void RemoveTreeBelow(const std::string& path, int depth)
{
    if (depth > kMaxTreeDepth) return;
    DIR* d = opendir(path.c_str());
    if (!d) return;
    while (struct dirent* de = readdir(d)) {
        if (0 == strcmp(de->d_name, ".") || 0 == strcmp(de->d_name, "..")) continue;
        std::string child = path + "/" + de->d_name;
        struct stat st;
        if (lstat(child.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            RemoveTreeBelow(child, depth + 1);
            rmdir(child.c_str());
        } else {
            unlink(child.c_str());
        }
    }
    closedir(d);
}

bool xOsRemoveTree(const char* path)
{
    if (!path || !path[0]) return false;
    struct stat st;
    if (lstat(path, &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return false;
    RemoveTreeBelow(path, 0);
    return rmdir(path) == 0;
}

// Names compare as their ASCII upper-case forms ("B" before "_a" before
// "c"), the order the game's lists have always shown.
static int AsciiUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

bool xOsNameLess(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        int ca = AsciiUpper((unsigned char)a[i]);
        int cb = AsciiUpper((unsigned char)b[i]);
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool xOsListDir(const char* path, std::vector<xOsDirEntry>& entries)
{
    entries.clear();
    if (!path || !path[0]) return false;
    DIR* dir = opendir(path);
    if (!dir) return false;
    std::string base(path);
    if (base.back() != '/') base += '/';
    while (struct dirent* de = readdir(dir)) {
        const char* n = de->d_name;
        if (0 == strcmp(n, ".") || 0 == strcmp(n, "..")) continue;
        xOsDirEntry e;
        e.name = n;
        unsigned char type = de->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // Links count as what they point at; one that points nowhere
            // stays a file that does not open.
            struct stat st;
            if (stat((base + n).c_str(), &st) != 0) type = DT_REG;
            else if (S_ISDIR(st.st_mode)) type = DT_DIR;
            else if (S_ISREG(st.st_mode)) type = DT_REG;
            else type = DT_FIFO;
        }
        // Named pipes, sockets and devices are no files to open: a list
        // that offered them would only lead to a refusal.
        if (type != DT_DIR && type != DT_REG) continue;
        e.isDir = (type == DT_DIR);
        entries.push_back(std::move(e));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const xOsDirEntry& a, const xOsDirEntry& b) { return xOsNameLess(a.name, b.name); });
    return true;
}
