#include "platform/os/xosfile.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int xOsFileOpen(const char* path, bool read, bool write)
{
    if (!path || !path[0]) return -1;
    int flags = O_CLOEXEC;
    if (write) {
        flags |= (read ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    } else {
        flags |= O_RDONLY;
    }
    int fd;
    do {
        fd = open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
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

    std::string tmpl = std::string(to) + ".copyXXXXXX";
    std::vector<char> tmpName(tmpl.begin(), tmpl.end());
    tmpName.push_back(0);
    int dst = mkostemp(tmpName.data(), O_CLOEXEC);
    if (dst < 0) {
        close(src);
        return false;
    }

    bool ok = true;
    static const int kChunk = 1 << 16;
    std::vector<char> buf(kChunk);
    for (;;) {
        ssize_t n = read(src, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (xOsFileWrite(dst, buf.data(), (int)n) != (int)n) {
            ok = false;
            break;
        }
    }
    close(src);
    if (ok && fchmod(dst, st.st_mode & 0777) != 0) ok = false;
    if (close(dst) != 0) ok = false;
    if (ok && rename(tmpName.data(), to) != 0) ok = false;
    if (!ok) unlink(tmpName.data());
    return ok;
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
        if (de->d_type == DT_DIR) {
            e.isDir = true;
        } else if (de->d_type == DT_LNK || de->d_type == DT_UNKNOWN) {
            // Links count as what they point at.
            e.isDir = xOsGetPathKind((base + n).c_str()) == xOsPathKind::Directory;
        }
        entries.push_back(std::move(e));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const xOsDirEntry& a, const xOsDirEntry& b) { return xOsNameLess(a.name, b.name); });
    return true;
}
