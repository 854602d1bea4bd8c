#include "support/xtestsupport.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include <cctype>
#include <sys/syscall.h>

namespace xtest {

void StdoutToStderr()
{
    fflush(stdout);
    dup2(2, 1);
}

static std::string SystemTemp()
{
    const char* tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// A fresh folder from the template (its end "XXXXXX"); empty when none
// could be made.
static std::string MakeTemp(const std::string& templ)
{
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

TempDir::TempDir() : path(MakeTemp(SystemTemp() + "/xtest.XXXXXX"))
{
}

// Whether every folder from the root down to `dir` lets any user pass.
static bool AnyoneMayPass(const std::string& dir)
{
    char* real = realpath(dir.c_str(), nullptr);
    if (!real) return false;
    std::string at = real;
    free(real);
    for (;;) {
        struct stat st;
        if (0 != stat(at.c_str(), &st) || !S_ISDIR(st.st_mode) || !(st.st_mode & S_IXOTH)) return false;
        if ("/" == at) return true;
        const size_t slash = at.find_last_of('/');
        at = (0 == slash) ? std::string("/") : at.substr(0, slash);
    }
}

TempDir::TempDir(ReachableByAnyone)
{
    const std::string tmp = SystemTemp();
    if (AnyoneMayPass(tmp)) {
        path = MakeTemp(tmp + "/xtest.XXXXXX");
    } else {
        for (const char* shared : {"/tmp", "/var/tmp"}) {
            if (path.empty() && AnyoneMayPass(shared)) path = MakeTemp(std::string(shared) + "/xtest-reachable.XXXXXX");
        }
    }
    // Without a place that any user may pass, UnreadableFiles says that
    // "nobody" cannot reach it.
    if (path.empty()) path = MakeTemp(tmp + "/xtest.XXXXXX");
    // Passed, not listed, by others.
    if (!path.empty()) chmod(path.c_str(), 0711);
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
    Enter();
}

TempUserHome::TempUserHome(TempDir::ReachableByAnyone reachable) : dir(reachable)
{
    Enter();
}

void TempUserHome::Enter()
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

// What a thread of this process sleeps in, from /proc: the call's number
// and its first arguments; false when it runs or the system does not say.
static bool SleepingCall(const std::string& task, long& nr, unsigned long long args[3])
{
    std::ifstream f("/proc/self/task/" + task + "/syscall");
    std::string first;
    if (!(f >> first) || "running" == first) return false;
    nr = strtol(first.c_str(), nullptr, 10);
    for (int i = 0; i < 3; i++) {
        std::string a;
        if (!(f >> a)) return false;
        args[i] = strtoull(a.c_str(), nullptr, 16);
    }
    return nr >= 0;
}

// The text at an address of this process, read through /proc so that an
// address already given back reads as nothing rather than faulting.
static std::string TextAt(unsigned long long address)
{
    const int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string();
    std::string text;
    char buf[256];
    while (text.size() < 4096) {
        const ssize_t n = pread(fd, buf, sizeof(buf), (off_t)(address + text.size()));
        if (n <= 0) break;
        const size_t end = strnlen(buf, (size_t)n);
        text.append(buf, end);
        if (end < (size_t)n) break;
    }
    close(fd);
    return text;
}

TrapFifo::TrapFifo(const std::string& p)
    : path(p), made(false), canLook(false), device(0), inode(0), waited(false), stop(false)
{
    signal(SIGPIPE, SIG_IGN);
    made = (0 == mkfifo(path.c_str(), 0666));
    struct stat st;
    if (made && 0 == stat(path.c_str(), &st)) {
        device = (unsigned long long)st.st_dev;
        inode = (unsigned long long)st.st_ino;
    }
    // This thread's own call (the read of the file) shows when the system
    // tells what a thread waits in.
    std::ifstream own("/proc/self/syscall");
    std::string first;
    canLook = (own >> first) && !first.empty() && (isdigit((unsigned char)first[0]) || "running" == first);
    if (made) watchdog = std::thread([this] { this->Watch(); });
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

bool TrapFifo::SomeThreadWaits() const
{
    const std::string self = std::to_string((long)syscall(SYS_gettid));
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string task = e.path().filename().string();
        if (task == self) continue;
        long nr = -1;
        unsigned long long args[3] = {0, 0, 0};
        if (!SleepingCall(task, nr, args)) continue;
        struct stat st;
        bool onPipe = false;
        if (SYS_openat == nr) {
            const std::string name = TextAt(args[1]);
            onPipe = !name.empty() && 0 == fstatat((int)(int32_t)(uint32_t)args[0], name.c_str(), &st, 0);
#ifdef SYS_open
        } else if (SYS_open == nr) {
            const std::string name = TextAt(args[0]);
            onPipe = !name.empty() && 0 == stat(name.c_str(), &st);
#endif
        } else if (SYS_read == nr || SYS_write == nr || SYS_readv == nr || SYS_writev == nr || SYS_pread64 == nr ||
                   SYS_pwrite64 == nr) {
            onPipe = 0 == fstat((int)(int32_t)(uint32_t)args[0], &st);
        }
        if (onPipe && (unsigned long long)st.st_dev == device && (unsigned long long)st.st_ino == inode) return true;
    }
    return false;
}

bool TrapFifo::Release() const
{
    // A reader blocked in open() goes on once a writer opens, a writer once
    // a reader does; both then see the other end close again. The write
    // end opens first: only a waiting reader lets it.
    const int w = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const int r = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    bool writer = false;
    if (r >= 0 && w < 0) {
        // Without a writer a read ends at once; a waiting writer's pipe
        // has none to give yet.
        char c;
        writer = read(r, &c, 1) < 0 && EAGAIN == errno;
    }
    if (w >= 0) close(w);
    if (r >= 0) close(r);
    return w >= 0 || writer;
}

void TrapFifo::Watch()
{
    std::unique_lock<std::mutex> guard(lock);
    // Only where nothing can be seen: long enough for any start of the
    // game, so that what is found then is an opener that waits.
    int blindPolls = 60000 / 10;
    while (!stop) {
        guard.unlock();
        if (canLook ? SomeThreadWaits() : (--blindPolls <= 0 && Release())) {
            waited = true;
            Release();
        }
        guard.lock();
        wake.wait_for(guard, std::chrono::milliseconds(10), [this] { return stop; });
    }
}

void LimitCpuSeconds(unsigned seconds)
{
    struct rlimit lim;
    if (0 != getrlimit(RLIMIT_CPU, &lim)) return;
    lim.rlim_cur = seconds;
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < lim.rlim_cur) lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_CPU, &lim);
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

UnreadableFiles::UnreadableFiles(const std::vector<std::string>& paths, const std::vector<std::string>& folders)
{
    // Everything that changes is noted first, as it is, so that the
    // destructor gives back exactly what changed, however far this got.
    for (const std::string& p : paths) {
        struct stat st;
        if (0 != stat(p.c_str(), &st)) {
            ADD_FAILURE() << "UnreadableFiles: no file " << p;
            return;
        }
        this->files.push_back(Kept{p, (unsigned)(st.st_mode & 07777), (unsigned)st.st_uid});
    }
    const bool root = 0 == geteuid();
    if (root) {
        for (const std::string& f : folders) {
            std::error_code ec;
            std::vector<std::string> entries{f};
            for (auto it = std::filesystem::recursive_directory_iterator(f, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                entries.push_back(it->path().string());
            }
            if (ec) {
                ADD_FAILURE() << "UnreadableFiles: cannot walk " << f << ": " << ec.message();
                return;
            }
            for (const std::string& e : entries) {
                struct stat st;
                if (0 != lstat(e.c_str(), &st)) return;
                this->handed.push_back(Kept{e, (unsigned)(st.st_mode & 07777), (unsigned)st.st_uid});
            }
        }
        for (const Kept& k : this->handed) {
            if (0 != lchown(k.path.c_str(), kNobody, (gid_t)-1)) return;
        }
    }
    for (const Kept& k : this->files) {
        if (root && 0 != lchown(k.path.c_str(), 0, (gid_t)-1)) return;
        if (0 != chmod(k.path.c_str(), root ? 0600 : 0)) return;
    }
    if (root) {
        if (0 != seteuid(kNobody)) return;
        this->becameNobody = true;
        for (const std::string& f : folders) {
            struct stat st;
            if (0 != stat(f.c_str(), &st)) {
                ADD_FAILURE() << "UnreadableFiles: the user \"nobody\" cannot reach " << f << " (" << strerror(errno)
                              << "); make it with TempDir(TempDir::ReachableByAnyone())";
                return;
            }
        }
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
    // Owners first: a change of owner clears a file's set-id bits, which
    // come back after it.
    for (const Kept& k : this->handed) {
        lchown(k.path.c_str(), (uid_t)k.owner, (gid_t)-1);
        struct stat st;
        if ((k.mode & 06000) && 0 == lstat(k.path.c_str(), &st) && !S_ISLNK(st.st_mode)) chmod(k.path.c_str(), k.mode);
    }
    const bool root = 0 == geteuid();
    for (const Kept& k : this->files) {
        if (root) lchown(k.path.c_str(), (uid_t)k.owner, (gid_t)-1);
        chmod(k.path.c_str(), k.mode);
    }
}

} // namespace xtest
