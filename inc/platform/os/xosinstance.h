#ifndef XOS_INSTANCE_H
#define XOS_INSTANCE_H
//------------------------------------------------------------------------------
//  One running instance of a program per user. The first start holds a lock
//  file ("<name>.lock" in $XDG_RUNTIME_DIR, else in the local application
//  data folder) and listens on a local socket beside it ("<name>.sock");
//  a later start finds the lock taken, sends "raise" through the socket and
//  is told to end. The lock goes with the process, so a crashed instance
//  never blocks the next start; a socket file it left is replaced.
//------------------------------------------------------------------------------
#include <string>

enum class xOsInstanceResult {
    // This process is the one instance.
    First,
    // Another instance runs; it was asked to come to the front.
    Other,
    // Neither could be decided (no folder, no lock file); `why` says why.
    Failed,
};

class xOsInstance {
public:
    xOsInstance();
    ~xOsInstance();
    xOsInstance(const xOsInstance&) = delete;
    xOsInstance& operator=(const xOsInstance&) = delete;

    // `name` is a plain file name stem (no '/').
    xOsInstanceResult Acquire(const char* name, std::string& why);
    // Takes the waiting messages; true when one of them was "raise".
    bool PollRaise();
    // Gives the lock and the socket up (the destructor does too).
    void Release();
    const std::string& GetLockPath() const { return this->lockPath; }

private:
    int lockFd;
    int listenFd;
    std::string lockPath;
    std::string socketPath;
};

#endif
