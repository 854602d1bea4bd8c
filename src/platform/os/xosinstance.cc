//------------------------------------------------------------------------------
//  xOsInstance on flock and a Unix domain socket.
//------------------------------------------------------------------------------
#include "platform/os/xosinstance.h"
#include "platform/os/xosfolders.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The whole message a second start sends; sizeof counts the terminating zero, so both ends use
// sizeof(kRaise) - 1, five bytes.
const char kRaise[] = "raise";

bool FillAddress(const std::string& path, sockaddr_un& addr)
{
    memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, so a path as long as sun_path is refused
    // rather than cut short.
    if (path.size() >= sizeof(addr.sun_path)) return false;
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

// -1 marks a descriptor that is not open; Release and PollRaise test for it.
xOsInstance::xOsInstance() : lockFd(-1), listenFd(-1)
{
}

xOsInstance::~xOsInstance()
{
    this->Release();
}

// Returns First when this process now holds the lock and Other when another process holds it,
// after asking that process to raise. Any other problem gives Failed, with why set. A repeated
// call first drops whatever an earlier call held.
xOsInstanceResult xOsInstance::Acquire(const char* name, std::string& why)
{
    this->Release();
    // The name is joined straight into file names, so it must be one non-empty path component.
    if (!name || !name[0] || strchr(name, '/')) {
        why = "no valid instance name";
        return xOsInstanceResult::Failed;
    }
    std::string dir;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    // XDG_RUNTIME_DIR is used only when it is absolute and an existing directory; otherwise the
    // LocalAppData folder is used and created if needed.
    if (runtime && runtime[0] == '/' && 0 == stat(runtime, &st) && S_ISDIR(st.st_mode)) {
        dir = runtime;
    } else if (!xOsGetFolder(xOsFolder::LocalAppData, dir, true)) {
        why = "no folder for the instance lock";
        return xOsInstanceResult::Failed;
    }
    this->lockPath = dir + "/" + name + ".lock";
    this->socketPath = dir + "/" + name + ".sock";

    // The lock lives on this open descriptor, not on the file. It ends when the descriptor closes,
    // including when the process dies, so a stale file never blocks a start.
    this->lockFd = open(this->lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (this->lockFd < 0) {
        why = "cannot open '" + this->lockPath + "': " + strerror(errno);
        return xOsInstanceResult::Failed;
    }
    // LOCK_NB makes flock fail at once with EWOULDBLOCK when another process holds the lock,
    // instead of waiting.
    if (0 != flock(this->lockFd, LOCK_EX | LOCK_NB)) {
        const int err = errno;
        close(this->lockFd);
        this->lockFd = -1;
        // Only EWOULDBLOCK means another instance; other errors mean no lock can be had.
        if (EWOULDBLOCK != err) {
            why = "cannot lock '" + this->lockPath + "': " + strerror(err);
            return xOsInstanceResult::Failed;
        }
        // Another instance holds it: ask it to come to the front. When it
        // cannot be reached (it is just starting or ending) this start
        // still ends, as there must never be two.
        sockaddr_un addr;
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && FillAddress(this->socketPath, addr) &&
            0 == connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr))) {
            // MSG_NOSIGNAL turns a peer that has already closed into an error instead of SIGPIPE;
            // the result is ignored because Other is returned either way.
            ssize_t n = send(fd, kRaise, sizeof(kRaise) - 1, MSG_NOSIGNAL);
            (void)n;
        }
        if (fd >= 0) close(fd);
        return xOsInstanceResult::Other;
    }

    // The lock is ours, so a socket file there is a crashed instance's.
    sockaddr_un addr;
    if (FillAddress(this->socketPath, addr)) {
        // A leftover socket file would make bind fail with EADDRINUSE.
        unlink(this->socketPath.c_str());
        // Non-blocking, so accept4 in PollRaise returns at once when nobody is waiting.
        this->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // When bind or listen fails, the result is still First but listenFd stays -1, so PollRaise
        // always returns false.
        if (this->listenFd >= 0 && (0 != bind(this->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) ||
                                    0 != listen(this->listenFd, 4))) {
            close(this->listenFd);
            this->listenFd = -1;
        }
        // Owner-only permissions on the socket file, so other users cannot connect to it.
        if (this->listenFd >= 0) chmod(this->socketPath.c_str(), 0600);
    }
    return xOsInstanceResult::First;
}

// Accepts every connection waiting now and returns true when any of them sent kRaise; meant to be
// called over and over while the instance runs.
bool xOsInstance::PollRaise()
{
    if (this->listenFd < 0) return false;
    bool raise = false;
    for (;;) {
        int fd = accept4(this->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        // The sender writes its few bytes before it closes; wait a moment
        // for them rather than block the frame.
        char buf[16];
        ssize_t n = -1;
        // At most 50 tries with 1 ms sleeps, so a silent client holds the caller for about 50 ms.
        for (int i = 0; i < 50 && n < 0; i++) {
            n = recv(fd, buf, sizeof(buf) - 1, 0);
            if (n < 0 && (EAGAIN == errno || EWOULDBLOCK == errno)) usleep(1000);
            else break;
        }
        // Only the first five bytes are compared; a shorter read or a failed read does not count.
        if (n >= (ssize_t)(sizeof(kRaise) - 1) && 0 == memcmp(buf, kRaise, sizeof(kRaise) - 1)) raise = true;
        close(fd);
    }
    return raise;
}

// The socket file is unlinked only when this object listened on it, so an Other or Failed result
// never removes the running instance's socket; the lock file is left in place.
void xOsInstance::Release()
{
    if (this->listenFd >= 0) {
        close(this->listenFd);
        this->listenFd = -1;
        unlink(this->socketPath.c_str());
    }
    if (this->lockFd >= 0) {
        close(this->lockFd);
        this->lockFd = -1;
    }
}
