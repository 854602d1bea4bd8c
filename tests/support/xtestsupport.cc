#include "support/xtestsupport.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <ftw.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <cerrno>
#include <chrono>

namespace xtest {

void StdoutToStderr()
{
    fflush(stdout);
    dup2(2, 1);
}

TempDir::TempDir()
{
    const char* tmp = getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/xtest.XXXXXX";
    char* buf = strdup(templ.c_str());
    if (mkdtemp(buf)) path = buf;
    free(buf);
}

static int RemoveEntry(const char* p, const struct stat*, int, struct FTW*)
{
    return remove(p);
}

TempDir::~TempDir()
{
    if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

static const char* kUserVars[6] = {
    "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_CACHE_HOME", "TMPDIR"
};

TempUserHome::TempUserHome()
{
    for (int i = 0; i < 6; i++) {
        const char* v = getenv(kUserVars[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    setenv("HOME", dir.Path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CACHE_HOME");
}

TempUserHome::~TempUserHome()
{
    for (int i = 0; i < 6; i++) {
        if (had[i]) setenv(kUserVars[i], saved[i].c_str(), 1);
        else unsetenv(kUserVars[i]);
    }
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name(name)
{
    const char* v = getenv(name);
    this->had = v != nullptr;
    if (v) this->saved = v;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (this->had) setenv(this->name.c_str(), this->saved.c_str(), 1);
    else unsetenv(this->name.c_str());
}

TrapFifo::TrapFifo(const std::string& p, double limitSeconds)
    : path(p), made(false), expired(false), stop(false)
{
    signal(SIGPIPE, SIG_IGN);
    made = (0 == mkfifo(path.c_str(), 0666));
    if (made) watchdog = std::thread([this, limitSeconds] { this->Watch(limitSeconds); });
}

TrapFifo::~TrapFifo()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    wake.notify_all();
    if (watchdog.joinable()) watchdog.join();
}

void TrapFifo::Watch(double limitSeconds)
{
    std::unique_lock<std::mutex> guard(lock);
    const auto limit = std::chrono::duration<double>(limitSeconds);
    if (wake.wait_for(guard, limit, [this] { return stop; })) return;
    expired = true;
    // A reader blocked in open() goes on once a writer opens, a writer once
    // a reader does; both then see the other end close again.
    while (!stop) {
        guard.unlock();
        int r = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int w = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (w >= 0) close(w);
        if (r >= 0) close(r);
        guard.lock();
        wake.wait_for(guard, std::chrono::milliseconds(20), [this] { return stop; });
    }
}

size_t CountOf(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
    return n;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << content;
}

bool MakeDirs(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) : oldCur(0), changed(false)
{
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim;
    if (0 != getrlimit(RLIMIT_FSIZE, &lim)) return;
    this->oldCur = lim.rlim_cur;
    lim.rlim_cur = bytes;
    this->changed = (0 == setrlimit(RLIMIT_FSIZE, &lim));
    EXPECT_TRUE(this->changed);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!this->changed) return;
    struct rlimit lim;
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = this->oldCur;
    setrlimit(RLIMIT_FSIZE, &lim);
}

// The user that root stands in as; its id is the same on every Linux
// system.
static const uid_t kNobody = 65534;

static int HandToNobody(const char* p, const struct stat*, int, struct FTW*)
{
    return lchown(p, kNobody, (gid_t)-1);
}

UnreadableFiles::UnreadableFiles(const std::vector<std::string>& paths, const std::vector<std::string>& folders)
{
    for (const std::string& p : paths) {
        struct stat st;
        if (0 != stat(p.c_str(), &st)) return;
        this->files.push_back(Kept{p, (unsigned)(st.st_mode & 07777), (unsigned)st.st_uid});
    }
    const bool root = 0 == geteuid();
    if (root) {
        for (const std::string& f : folders) {
            if (0 != nftw(f.c_str(), HandToNobody, 16, FTW_PHYS)) return;
            // The folders may lie below a private temp folder (mode 0700,
            // as a test run's own TMPDIR is): "nobody" must be able to pass
            // through every folder above them to reach the files at all.
            // The process keeps root's group, so a folder of that group is
            // passed by its group bits, any other by its others' bits.
            const mode_t pass = S_IXGRP | S_IXOTH;
            for (std::string up = f; up.size() > 1;) {
                const size_t slash = up.find_last_of('/');
                up = (0 == slash || std::string::npos == slash) ? std::string("/") : up.substr(0, slash);
                struct stat st;
                if (0 != stat(up.c_str(), &st)) return;
                if (pass == (st.st_mode & pass)) continue;
                if (0 != chmod(up.c_str(), (st.st_mode & 07777) | pass)) return;
                this->passed.push_back(Kept{up, (unsigned)(st.st_mode & 07777), (unsigned)st.st_uid});
            }
        }
    }
    for (const Kept& k : this->files) {
        if (root && 0 != lchown(k.path.c_str(), 0, (gid_t)-1)) return;
        if (0 != chmod(k.path.c_str(), root ? 0600 : 0)) return;
    }
    if (root) {
        if (0 != seteuid(kNobody)) return;
        this->becameNobody = true;
    }
    this->made = true;
    for (const Kept& k : this->files) {
        const int fd = open(k.path.c_str(), O_RDONLY | O_CLOEXEC);
        this->made = this->made && fd < 0 && EACCES == errno;
        if (fd >= 0) close(fd);
    }
}

UnreadableFiles::~UnreadableFiles()
{
    if (this->becameNobody) {
        EXPECT_EQ(0, seteuid(0));
    }
    for (const Kept& k : this->files) {
        if (this->becameNobody) lchown(k.path.c_str(), (uid_t)k.owner, (gid_t)-1);
        chmod(k.path.c_str(), k.mode);
    }
    for (const Kept& k : this->passed) chmod(k.path.c_str(), k.mode);
}

} // namespace xtest
