/*
 * Wraps POSIX shared memory in xOsSharedBlock records that hold a descriptor, a mapped view and a
 * length; each call returns an errno value, 0 on success. The creator calls xOsSharedBlockCreate,
 * which sizes the block and maps it read-write. A reader calls xOsSharedBlockOpen, which records
 * the size without mapping, and then xOsSharedBlockMap for a read-only view. xOsSharedBlockClose
 * unmaps, closes and can remove the name.
 */
#include "platform/os/xosshm.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int xOsSharedBlockCreate(const char* name, size_t length, xOsSharedBlock& block)
{
    if (!name || !name[0]) return EINVAL;
    // A leftover block of the same name is removed first, so O_EXCL then makes a new one.
    shm_unlink(name);
    int fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Each failure after shm_open closes the descriptor and removes the name, so a failed create
    // leaves nothing behind.
    if (fd < 0) return errno;
    if (ftruncate(fd, (off_t)length) != 0) {
        int err = errno;
        close(fd);
        shm_unlink(name);
        return err;
    }
    void* view = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (MAP_FAILED == view) {
        int err = errno;
        close(fd);
        shm_unlink(name);
        return err;
    }
    block.fd = fd;
    block.view = static_cast<unsigned char*>(view);
    block.length = length;
    return 0;
}

int xOsSharedBlockOpen(const char* name, xOsSharedBlock& block)
{
    if (!name || !name[0]) return EINVAL;
    int fd = shm_open(name, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return errno;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return err;
    }
    block.fd = fd;
    block.view = nullptr;
    // A negative size becomes 0, which xOsSharedBlockMap refuses.
    block.length = st.st_size < 0 ? 0 : (size_t)st.st_size;
    return 0;
}

int xOsSharedBlockMap(xOsSharedBlock& block)
{
    // Refuses a block that is not open, is already mapped or is empty.
    if (block.fd < 0 || block.view || 0 == block.length) return EINVAL;
    void* view = mmap(nullptr, block.length, PROT_READ, MAP_SHARED, block.fd, 0);
    if (MAP_FAILED == view) return errno;
    block.view = static_cast<unsigned char*>(view);
    return 0;
}

// Reads the size the object has now, which can differ from the length stored in the block.
int64_t xOsSharedBlockSize(const xOsSharedBlock& block)
{
    struct stat st;
    if (block.fd < 0 || fstat(block.fd, &st) != 0) return -1;
    return (int64_t)st.st_size;
}

int xOsSharedBlockUnmap(xOsSharedBlock& block)
{
    // A block with no view unmaps as success, so repeated calls do no harm.
    if (block.view && munmap(block.view, block.length) != 0) return errno;
    block.view = nullptr;
    return 0;
}

// True when the name still stands for the block open on fd.
static bool NameIsBlock(const char* name, int fd)
{
    // A second descriptor on the name is compared by device and inode with the open one.
    int other = shm_open(name, O_RDONLY | O_CLOEXEC, 0);
    if (other < 0) return false;
    struct stat a, b;
    bool same = fstat(fd, &a) == 0 && fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    close(other);
    return same;
}

int xOsSharedBlockClose(xOsSharedBlock& block, const char* removeName)
{
    int err = xOsSharedBlockUnmap(block);
    if (err != 0) return err;
    if (block.fd >= 0) {
        // The name is removed only while it still stands for this block, so a block created since
        // then under the same name stays.
        if (removeName && removeName[0] && NameIsBlock(removeName, block.fd)) {
            shm_unlink(removeName);
        }
        int fd = block.fd;
        // The fields are reset before close, so even a failing close leaves the block marked
        // closed.
        block.fd = -1;
        block.length = 0;
        if (close(fd) != 0) return errno;
    }
    block.length = 0;
    return 0;
}
