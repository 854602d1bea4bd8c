#ifndef X_TESTFOREIGN_H
#define X_TESTFOREIGN_H
//------------------------------------------------------------------------------
//  Another user's files and folders, for the tests that show what the
//  program does with them. Only the test's own file or folder changes;
//  the part of the test that meets it runs in a child process that gives
//  up root's power to read and pass everything, so no folder above the
//  test's is ever opened for anyone.
//------------------------------------------------------------------------------
#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace xtest {

// Gives up for good this process's power to read and pass any file or
// folder whatever its owner and bits (root's; another user has none):
// call it in a child process. True when no such power is left.
inline bool DropReadAnyPower()
{
    if (0 != geteuid()) return true;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (0 != syscall(SYS_capget, &header, data)) return false;
    const __u32 drop = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~drop;
    data[0].permitted &= ~drop;
    data[0].inheritable &= ~drop;
    return 0 == syscall(SYS_capset, &header, data);
}

// While the object lives, a file or folder that the test made stands as
// another user's: handed to "nobody" with mode 0600 (a file) or 0700 (a
// folder), or the mode given, when this process is root; otherwise it
// keeps its owner, who gets only what that mode grants others (nothing,
// for the default), which treats its owner the same way. The destructor
// gives the owner and the bits back. Only a process that gave up root's
// power (DropReadAnyPower) meets it as another user would.
class ForeignPath {
public:
    explicit ForeignPath(const std::string& path, mode_t given = 0) : path(path)
    {
        struct stat st;
        if (0 != lstat(path.c_str(), &st)) return;
        this->mode = st.st_mode & 07777;
        this->owner = st.st_uid;
        const bool root = 0 == geteuid();
        if (root && 0 != lchown(path.c_str(), kNobody, (gid_t)-1)) return;
        this->changed = true;
        if (0 == given) given = S_ISDIR(st.st_mode) ? 0700 : 0600;
        const mode_t others = given & 07;
        this->made = 0 == chmod(path.c_str(), root ? given : others * 0111);
    }
    ~ForeignPath()
    {
        if (!this->changed) return;
        if (0 == geteuid()) lchown(this->path.c_str(), this->owner, (gid_t)-1);
        chmod(this->path.c_str(), this->mode);
    }
    ForeignPath(const ForeignPath&) = delete;
    ForeignPath& operator=(const ForeignPath&) = delete;
    bool Made() const { return this->made; }

    // In a process that gave up root's power: whether the path is shut to
    // it now (a file cannot be opened for reading, a folder not passed).
    static bool IsShut(const std::string& path)
    {
        struct stat st;
        if (0 == stat((path + "/.").c_str(), &st)) return false;
        if (EACCES == errno) return true;
        if (ENOTDIR != errno) return false;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) close(fd);
        return fd < 0 && EACCES == errno;
    }

private:
    // The user that root hands the path to; its id is the same on every
    // Linux system.
    static const uid_t kNobody = 65534;
    std::string path;
    mode_t mode = 0;
    uid_t owner = 0;
    bool changed = false;
    bool made = false;
};

} // namespace xtest

#endif
