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
    TempDir();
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
    ~TempUserHome();
    const std::string& Path() const { return dir.Path(); }
private:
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
// own folder. As root (who reads any file) the files become root's of
// mode 0600, the folders given are handed to the user "nobody" (and the
// folders above them let it pass), and the process becomes that user (its
// effective user only); any other user's
// files lose their permission bits. The destructor makes the process root
// again and gives the files their owners and bits back.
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
    // Folders above the given ones that "nobody" was let through.
    std::vector<Kept> passed;
    bool becameNobody = false;
    bool made = false;
};

// A named pipe at `path` for code that must never wait on one. Should that
// code open it and block, a watchdog opens both ends again and again once
// `limitSeconds` have passed, so the code goes on and the test fails on
// Expired() instead of hanging. Writes into the released pipe fail rather
// than raise a signal.
class TrapFifo {
public:
    explicit TrapFifo(const std::string& path, double limitSeconds = 5.0);
    ~TrapFifo();
    TrapFifo(const TrapFifo&) = delete;
    TrapFifo& operator=(const TrapFifo&) = delete;
    // Whether the pipe was made.
    bool Made() const { return made; }
    // Whether the time ran out while the object lived: something waited.
    bool Expired() const { return expired; }
private:
    void Watch(double limitSeconds);
    std::string path;
    bool made;
    std::atomic<bool> expired;
    bool stop;
    std::mutex lock;
    std::condition_variable wake;
    std::thread watchdog;
};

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
