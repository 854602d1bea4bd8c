/*
 * Gives the running program's path and the process id, tells whether a pid is alive, starts child
 * processes, opens http(s) links and splits a command line into arguments. xOsSpawn goes through a
 * replaceable function that defaults to posix_spawnp, with a detached thread reaping each child.
 * xOsLaunchUrl checks the URL with xOsIsLaunchableUrl and then spawns xdg-open through xOsSpawn,
 * so a replaced spawn function also sees link launches.
 */
#include "platform/os/xosprocess.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool xOsGetModulePath(std::string& path)
{
    std::vector<char> buf(1024);
    for (;;) {
        // readlink adds no terminating zero and truncates silently, so a result filling the whole
        // buffer may be cut short; the buffer then doubles and the link is read again.
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return false;
        if ((size_t)n < buf.size()) {
            path.assign(buf.data(), (size_t)n);
            return !path.empty();
        }
        buf.resize(buf.size() * 2);
    }
}

int xOsProcessId()
{
    return (int)getpid();
}

bool xOsProcessRunning(int pid)
{
    if (pid <= 0) return false;
    // Signal 0 only checks whether the process exists; EPERM means it exists but belongs to
    // another user.
    return 0 == kill((pid_t)pid, 0) || EPERM == errno;
}

static bool HasPrefixNoCase(const char* s, const char* prefix)
{
    // The prefix must be lowercase; s may be shorter, since its terminating zero never matches a
    // prefix character.
    for (; *prefix; s++, prefix++) {
        char c = *s;
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != *prefix) return false;
    }
    return true;
}

bool xOsIsLaunchableUrl(const char* url)
{
    if (!url) return false;
    size_t schemeLen;
    if (HasPrefixNoCase(url, "http://")) schemeLen = 7;
    else if (HasPrefixNoCase(url, "https://")) schemeLen = 8;
    else return false;
    if (strlen(url) <= schemeLen) return false;
    for (const unsigned char* c = (const unsigned char*)url; *c; c++) {
        // Any space, control character or DEL anywhere refuses the whole URL.
        if (*c <= 0x20 || *c == 0x7f) return false;
    }
    return true;
}

static bool RealSpawn(const std::vector<std::string>& argv, const char* workDir)
{
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    // The pointers come from argv's strings, which outlive the spawn call; posix_spawnp does not
    // write through them.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (workDir && workDir[0]) {
        // The child changes to workDir before it runs the program; an empty or null workDir keeps
        // the caller's directory.
        posix_spawn_file_actions_addchdir_np(&actions, workDir);
    }
    pid_t pid = 0;
    // posix_spawnp searches PATH when args[0] has no slash and returns its error code directly
    // instead of setting errno.
    int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        fprintf(stderr, "xOsSpawn(): could not start '%s': %s\n", args[0], strerror(err));
        return false;
    }
    // Reap the child when it ends, without making the caller wait.
    std::thread([pid]() {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

static xOsSpawnFunc spawnFunc = RealSpawn;

xOsSpawnFunc xOsSetSpawnFunc(xOsSpawnFunc func)
{
    xOsSpawnFunc prev = spawnFunc;
    spawnFunc = func ? func : RealSpawn;
    return prev;
}

bool xOsSpawn(const std::vector<std::string>& argv, const char* workDir)
{
    return spawnFunc(argv, workDir);
}

bool xOsLaunchUrl(const char* url)
{
    if (!xOsIsLaunchableUrl(url)) {
        fprintf(stderr, "xOsLaunchUrl(): refusing to open '%s': only http and https URLs are opened\n",
                url ? url : "(null)");
        return false;
    }
    std::vector<std::string> argv;
    argv.push_back("xdg-open");
    argv.push_back(url);
    return xOsSpawn(argv, nullptr);
}

// Splits on spaces and tabs outside double quotes. The quotes are dropped and \" gives a literal
// quote, so a "b c" d\"e yields a, b c and d"e, while "" yields one empty argument.
std::vector<std::string> xOsSplitArguments(const char* args)
{
    std::vector<std::string> result;
    if (!args) return result;
    const char* c = args;
    for (;;) {
        while (*c == ' ' || *c == '\t') c++;
        if (!*c) break;
        std::string arg;
        bool quoted = false;
        for (; *c; c++) {
            if (*c == '\\' && c[1] == '"') {
                arg += '"';
                c++;
            } else if (*c == '"') {
                quoted = !quoted;
            } else if (!quoted && (*c == ' ' || *c == '\t')) {
                break;
            } else {
                arg += *c;
            }
        }
        result.push_back(arg);
    }
    return result;
}
