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

} // namespace xtest
