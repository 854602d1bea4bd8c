//------------------------------------------------------------------------------
//  libxe2ecrashtrace.so: preloaded into the game of an end-to-end run beside
//  the test hook, so that a game that dies on a signal (a fault, glibc's
//  abort on a damaged heap, a failed check) leaves its backtrace in the
//  run's output. Not part of the game.
//
//  On SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP or SIGABRT it says which
//  signal and thread, then lets gdb attach to the dying program and print
//  the backtrace of that thread and of all threads. Without gdb (or when it
//  may not attach) it writes the return addresses itself, one line each
//  ("e2e-frame: FILE +0xOFFSET"), for the run script to turn into function
//  names. Then the signal takes its default course: the exit status still
//  says which signal ended the game.
//
//  A signal that already has a handler when the library is loaded (a
//  sanitizer's runtime reports faults itself) is left to that handler.
//
//  Environment: X_E2E_GDB, the debugger to run ("none": write the addresses
//  only); by default "gdb" from PATH.
//
//  The handler runs on a damaged heap and must not allocate: everything it
//  needs is prepared when the library is loaded, and the debugger starts
//  through posix_spawn, which neither allocates nor runs fork handlers.
//------------------------------------------------------------------------------
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <stdlib.h>
#include <string>
#include <vector>

extern char** environ;

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

char gdbPath[4096];
std::vector<std::string>* gdbArgStore;
std::vector<char*>* gdbArgv;
std::vector<char*>* gdbEnv;
// The debugger starts with no signal blocked: it would otherwise inherit
// the mask of the handler that starts it.
posix_spawnattr_t gdbAttr;
char threadCommand[256];
char altStack[1 << 16];

void Put(const char* s)
{
    ssize_t n = (ssize_t)strlen(s);
    while (n > 0) {
        const ssize_t w = write(2, s, (size_t)n);
        if (w <= 0) return;
        s += w;
        n -= w;
    }
}

// Digits of v in base 10 or 16 into buf (at least 24 bytes); no allocation.
const char* Num(unsigned long v, int base, char* buf)
{
    char* p = buf + 23;
    *p = 0;
    do {
        *--p = "0123456789abcdef"[v % (unsigned long)base];
        v /= (unsigned long)base;
    } while (v);
    return p;
}

// The return addresses of the crashing thread, each as its file and the
// offset in it, which addr2line reads.
void WriteFrames()
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    char buf[24];
    for (int i = 0; i < n; i++) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        unsigned long off = (unsigned long)frames[i] - (unsigned long)info.dli_fbase;
        // A return address points after its call: look up the call itself.
        if (i > 0 && off > 0) off--;
        Put("e2e-frame: ");
        Put(info.dli_fname);
        Put(" +0x");
        Put(Num(off, 16, buf));
        Put("\n");
    }
}

// gdb's batch run on this process: 0 when it printed the backtraces.
int RunGdb()
{
    if (!gdbArgv) return -1;
    // gdb starts in the main thread: the command that switches to the
    // crashing one needs its id.
    static const char kSwitch[] = "python [t.switch() for t in gdb.selected_inferior().threads() if t.ptid[1] == ";
    char buf[24];
    const char* tid = Num((unsigned long)syscall(SYS_gettid), 10, buf);
    char* p = threadCommand;
    memcpy(p, kSwitch, sizeof kSwitch - 1);
    p += sizeof kSwitch - 1;
    memcpy(p, tid, strlen(tid));
    p += strlen(tid);
    memcpy(p, "]", 2);
    pid_t child;
    if (0 != posix_spawn(&child, gdbPath, nullptr, &gdbAttr, gdbArgv->data(), gdbEnv->data())) return -1;
    int status = 0;
    pid_t got;
    while ((got = waitpid(child, &status, 0)) < 0 && EINTR == errno) {
    }
    if (got != child) return -1;
    return (WIFEXITED(status) && 0 == WEXITSTATUS(status)) ? 0 : -1;
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

void OnDeadlySignal(int sig)
{
    // A second thread that crashes meanwhile waits for the first one's
    // report to end the program.
    static int entered = 0;
    if (__atomic_exchange_n(&entered, 1, __ATOMIC_SEQ_CST)) {
        for (;;) pause();
    }
    char buf[24];
    Put("\ne2e: the game received signal ");
    Put(Num((unsigned long)sig, 10, buf));
    Put(" (");
    Put(SignalName(sig));
    Put(") in thread ");
    Put(Num((unsigned long)syscall(SYS_gettid), 10, buf));
    Put("; its backtrace:\n");
    if (0 != RunGdb()) {
        Put("e2e: no debugger could attach; the crashing thread's frames:\n");
        WriteFrames();
    }
    Put("e2e: end of the backtrace\n");
    // The default action, so that the exit status names the signal.
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

std::string FindGdb()
{
    const char* chosen = getenv("X_E2E_GDB");
    if (chosen && 0 == strcmp(chosen, "none")) return "";
    if (chosen && chosen[0]) return chosen;
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/gdb";
        if (end > start && 0 == access(candidate.c_str(), X_OK)) return candidate;
        start = end + 1;
    }
    return "";
}

void PrepareGdb()
{
    const std::string gdb = FindGdb();
    if (gdb.empty() || gdb.size() >= sizeof gdbPath) return;
    sigset_t none;
    sigemptyset(&none);
    if (0 != posix_spawnattr_init(&gdbAttr) || 0 != posix_spawnattr_setsigmask(&gdbAttr, &none) ||
        0 != posix_spawnattr_setflags(&gdbAttr, POSIX_SPAWN_SETSIGMASK)) {
        return;
    }
    memcpy(gdbPath, gdb.c_str(), gdb.size() + 1);
    const std::string pid = std::to_string(getpid());
    // All threads, then the crashing one: its "bt" comes last, so that
    // gdb's exit status says whether it could attach at all.
    gdbArgStore = new std::vector<std::string>{gdb,
                                               "-nx",
                                               "-batch",
                                               "-iex",
                                               "set debuginfod enabled off",
                                               "-p",
                                               pid,
                                               "-ex",
                                               "set pagination off",
                                               "-ex",
                                               "echo \\ne2e: all threads:\\n",
                                               "-ex",
                                               "thread apply all bt"};
    gdbArgv = new std::vector<char*>;
    for (std::string& a : *gdbArgStore) gdbArgv->push_back(&a[0]);
    // The thread switch is written at the crash, when the thread is known.
    static char crashing[] = "echo \\ne2e: the crashing thread:\\n";
    static char bt[] = "bt";
    static char ex[] = "-ex";
    for (char* c : {threadCommand, crashing, bt}) {
        gdbArgv->push_back(ex);
        gdbArgv->push_back(c);
    }
    gdbArgv->push_back(nullptr);
    // The debugger must not get the libraries preloaded into the game.
    gdbEnv = new std::vector<char*>;
    for (char** e = environ; *e; e++) {
        if (0 != strncmp(*e, "LD_PRELOAD=", 11)) gdbEnv->push_back(*e);
    }
    gdbEnv->push_back(nullptr);
    // A debugger started by this process may attach to it where the
    // system lets only ancestors do so.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
}

__attribute__((constructor)) void InstallCrashTrace()
{
    PrepareGdb();
    // The first backtrace loads the unwinder; the handler cannot.
    void* warm[2];
    backtrace(warm, 2);
    // A stack overflow leaves no stack to run the handler on.
    stack_t ss = {};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    for (int sig : kSignals) {
        struct sigaction old = {};
        if (0 != sigaction(sig, nullptr, &old)) continue;
        if ((old.sa_flags & SA_SIGINFO) || SIG_DFL != old.sa_handler) continue;
        struct sigaction sa = {};
        sa.sa_handler = OnDeadlySignal;
        // Another deadly signal while the handler waits for the debugger
        // (a second fault, another thread's abort sent to this one) would
        // enter it again on this thread and wait for ever for the first
        // report, which never resumes. It stays pending instead; the
        // handler's own signal then ends the program.
        sigemptyset(&sa.sa_mask);
        for (int other : kSignals) sigaddset(&sa.sa_mask, other);
        sa.sa_flags = SA_ONSTACK;
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace
