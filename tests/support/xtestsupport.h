#ifndef X_TESTSUPPORT_H
#define X_TESTSUPPORT_H
//------------------------------------------------------------------------------
//  Helpers shared by the tests.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xtest {

// Route standard output to standard error so that a death test sees the
// fatal text (the default log handler prints to standard output).
void StdoutToStderr();

// A fresh empty folder below the system temp folder, removed by the
// destructor.
class TempDir {
public:
    // Asks for a folder that any user can reach (pass through the folders
    // above it), for folders that UnreadableFiles hands to "nobody".
    struct ReachableByAnyone {};
    TempDir();
    // Below TMPDIR where every folder from the root down to it lets any
    // user pass, else below /tmp (or /var/tmp); there it is named
    // "xtest-reachable.XXXXXX", left behind only by a run that was killed.
    // Any user may pass it too (mode 0711); no mode of a folder above it
    // changes.
    explicit TempDir(ReachableByAnyone);
    ~TempDir();
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
private:
    std::string path;
};

// Points HOME and the XDG folders at a temporary folder for the lifetime of
// the object and restores them afterwards.
class TempUserHome {
public:
    TempUserHome();
    // The home folder is made where any user can reach it.
    explicit TempUserHome(TempDir::ReachableByAnyone);
    ~TempUserHome();
    const std::string& Path() const { return dir.Path(); }
private:
    void Enter();
    TempDir dir;
    std::string saved[6];
    bool had[6];
};

// Sets an environment variable (or removes it, for a null value) for the
// lifetime of the object; the old value comes back with the destructor.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
private:
    std::string name;
    std::string saved;
    bool had;
};

// While the object lives, files of this process cannot grow past the given
// size: a write beyond it fails (as on a full disk) instead of raising a
// signal. The old limit comes back with the destructor.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
private:
    unsigned long oldCur;
    bool changed;
};

// While the object lives, this process cannot read the files given, as a
// player cannot read another user's files of mode 0600 in the player's
// own folder. Any user but root: the files lose their permission bits.
// Root, who reads any file, becomes the user "nobody" (its effective user
// only): the files become root's of mode 0600 and the folders given, with
// everything in them, are handed to "nobody", so that it may write there.
// The folders must be the test's own, made where any user can reach them
// (TempDir(TempDir::ReachableByAnyone())): nothing outside them changes,
// and where "nobody" cannot reach them the object says so and Made() is
// false. The destructor makes the process root again and gives every
// entry it changed its owner and bits back; what was made meanwhile stays
// as it was made.
class UnreadableFiles {
public:
    UnreadableFiles(const std::vector<std::string>& paths, const std::vector<std::string>& folders);
    ~UnreadableFiles();
    UnreadableFiles(const UnreadableFiles&) = delete;
    UnreadableFiles& operator=(const UnreadableFiles&) = delete;
    // Whether opening each file for reading fails now.
    bool Made() const { return made; }
private:
    struct Kept {
        std::string path;
        unsigned mode;
        unsigned owner;
    };
    std::vector<Kept> files;
    // The folders given and their entries, as they were before "nobody"
    // got them.
    std::vector<Kept> handed;
    bool becameNobody = false;
    bool made = false;
};

// A named pipe at `path` for code that must never wait on one. A watchdog
// looks again and again whether a thread of this process sleeps in a call
// on the pipe: in open() (a named pipe opens only once its other end
// does) or in a read or write through it. Such a thread waited: Waited()
// says so, and the watchdog opens the other end, so the call returns and
// the test goes on to fail instead of hanging. A look that never saw the
// pipe opened says nothing, however long the code took: a quick look at
// the pipe that does not wait (opened without blocking and refused, as
// code that checks what it opens does) is no wait. Where the system does
// not show what a thread waits in, the watchdog opens the other end only
// after a minute, and a waiting opener found then counts. Writes into the
// released pipe fail rather than raise a signal.
class TrapFifo {
public:
    explicit TrapFifo(const std::string& path);
    ~TrapFifo();
    TrapFifo(const TrapFifo&) = delete;
    TrapFifo& operator=(const TrapFifo&) = delete;
    // Whether the pipe was made.
    bool Made() const { return made; }
    // Whether a thread of this process waited on the pipe while the object
    // lived.
    bool Waited() const { return waited; }
private:
    void Watch();
    // Whether a thread other than the watchdog sleeps in a call on the pipe.
    bool SomeThreadWaits() const;
    // Opens and closes the other end of whatever waits; whether an opener
    // was waiting for it.
    bool Release() const;
    std::string path;
    bool made;
    bool canLook;
    unsigned long long device, inode;
    std::atomic<bool> waited;
    bool stop;
    std::mutex lock;
    std::condition_variable wake;
    std::thread watchdog;
};

// Ends this process (a death test's child) with SIGXCPU once it has used
// that much processor time: a guard against work that runs away, which a
// busy machine does not bring closer, as it would a limit of the wall clock.
void LimitCpuSeconds(unsigned seconds);

// How often the piece stands in the text (overlapping places count).
size_t CountOf(const std::string& text, const std::string& piece);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// Makes the folder and the folders above it that are missing; whether it
// is there now.
bool MakeDirs(const std::string& path);

// The temp folder of a death test's child: a fresh folder that TMPDIR
// names while the object lives and that goes away with it. The child dies
// without running destructors, and a death test of the "threadsafe" style
// runs the test again from its start in a new program, fixtures' temp
// folders included; whatever the child makes there, this process removes.
class DeathTestTemp {
public:
    DeathTestTemp() : env("TMPDIR", dir.Path().c_str()) {}
private:
    TempDir dir;
    ScopedEnv env;
};

} // namespace xtest

// Expects that the statement ends the program through the fatal path and
// that the fatal text matches the regular expression. Like EXPECT_DEATH it
// takes a message with <<; the child's temp folder lives until the
// statement's end.
#define X_EXPECT_FATAL(stmt, regex)                       \
    switch (0)                                            \
    case 0:                                               \
    default:                                              \
        if (xtest::DeathTestTemp xDeathTestTemp_; false) { \
        } else                                            \
            EXPECT_DEATH({ xtest::StdoutToStderr(); stmt; }, regex)

#endif
