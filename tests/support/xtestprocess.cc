/*
 * Starts child programs with posix_spawnp, an explicit argument vector and an environment. Run
 * builds the environment from this process's, adds the tempHome folders and the caller's changes,
 * wires standard output and error to pipes, drains them until the child closes them, then reaps
 * the child for its exit status. ChildProcess instead keeps pipe ends to the child's standard
 * input and output for the test, and ends the child in its destructor.
 */
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xtest {

namespace {

// This process's environment with the changes applied ("NAME=value" sets,
// "NAME" removes).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) env.push_back(*e);
    for (const std::string& change : changes) {
        // Without '=' the name is the whole change, so "PATH" removes PATH; matching name plus '='
        // keeps "PATH" from matching "PATHEXT=...".
        const std::string name = change.substr(0, change.find('='));
        for (auto it = env.begin(); it != env.end();) {
            if (0 == it->compare(0, name.size() + 1, name + "=")) it = env.erase(it);
            else ++it;
        }
        // A set first erases every entry of the name, then appends, so of two changes to one name
        // the later wins.
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    return env;
}

std::vector<char*> Pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> p;
    // The pointers hold only while `strings` lives unchanged; the final null ends the list for
    // posix_spawnp.
    for (const std::string& s : strings) p.push_back(const_cast<char*>(s.c_str()));
    p.push_back(nullptr);
    return p;
}

// Reads both pipes until the child has closed them; two pipes are read
// together so that a child filling one never waits for the other.
void ReadAll(int outFd, int errFd, std::string& out, std::string& err)
{
    char buf[4096];
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (EINTR == errno) continue;
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (0 == fds[i].revents) continue;
            // A reference, so that setting -1 stops the polling of that pipe from the next round
            // on; poll ignores negative descriptors.
            int& fd = i ? errFd : outFd;
            ssize_t n = read(fd, buf, sizeof(buf));
            if (n > 0) (i ? err : out).append(buf, (size_t)n);
            else if (0 == n || EINTR != errno) {
                close(fd);
                fd = -1;
            }
        }
    }
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (EINTR != errno) return -1;
    }
    // A child ended by a signal reports -1, as one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

RunResult Run(const std::vector<std::string>& argv, const RunOptions& options)
{
    RunResult result;
    if (argv.empty()) return result;
    std::unique_ptr<TempDir> home;
    std::vector<std::string> changes;
    if (options.tempHome) {
        home.reset(new TempDir);
        const std::string h = home->Path();
        changes = {"HOME=" + h, "XDG_DATA_HOME=" + h + "/.local/share", "XDG_CONFIG_HOME=" + h + "/.config",
                   "XDG_CACHE_HOME=" + h + "/.cache", "XDG_DOCUMENTS_DIR=" + h + "/Documents"};
    }
    // The caller's changes come after the tempHome entries, so they can override or remove them.
    changes.insert(changes.end(), options.env.begin(), options.env.end());
    const std::vector<std::string> env = ChildEnvironment(changes);

    // With mergeOutput errPipe stays -1, which ReadAll treats as an already closed pipe and the
    // close below skips.
    int outPipe[2], errPipe[2] = {-1, -1};
    if (0 != pipe2(outPipe, O_CLOEXEC)) return result;
    if (!options.mergeOutput && 0 != pipe2(errPipe, O_CLOEXEC)) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads standard input sees end of file at once.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, options.mergeOutput ? outPipe[1] : errPipe[1], 2);
    if (!options.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());
    pid_t pid = -1;
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    const bool started = 0 == posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The write ends must close here, or the pipes never reach end of file; on a failed spawn
    // ReadAll then returns at once.
    close(outPipe[1]);
    if (errPipe[1] >= 0) close(errPipe[1]);
    ReadAll(outPipe[0], errPipe[0], result.out, result.err);
    if (started) result.status = WaitFor(pid);
    return result;
}

bool HaveProgram(const std::string& name)
{
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // "<=" also tries the part after the last colon; an empty part stands for the current folder.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (std::string::npos == end) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string file = (dir.empty() ? "." : dir) + "/" + name;
        struct stat st;
        if (0 == stat(file.c_str(), &st) && S_ISREG(st.st_mode) && 0 == access(file.c_str(), X_OK)) return true;
        start = end + 1;
    }
    return false;
}

std::string Join(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& a : argv) {
        if (!line.empty()) line += ' ';
        line += a;
    }
    return line;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    int in[2], out[2];
    // If a pipe cannot be made, pid and both ends stay -1 and Started() is false.
    if (argv.empty() || 0 != pipe2(in, O_CLOEXEC)) return;
    if (0 != pipe2(out, O_CLOEXEC)) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args = Pointers(argv);
    pid_t child = -1;
    const bool started = 0 == posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    this->toChild = in[1];
    this->fromChild = out[0];
    // The pipe ends are kept even when the spawn failed; the destructor closes them.
    if (started) this->pid = child;
}

ChildProcess::~ChildProcess()
{
    if (this->pid > 0) {
        // The wait blocks, so a child that ignores SIGTERM keeps the destructor waiting.
        kill(this->pid, SIGTERM);
        WaitFor(this->pid);
    }
    if (this->toChild >= 0) close(this->toChild);
    if (this->fromChild >= 0) close(this->fromChild);
}

void LimitFileSize(unsigned long long bytes)
{
    // With SIGXFSZ ignored an oversize write fails with an error; the hard limit is lowered too,
    // so this process cannot raise it again.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim;
    lim.rlim_cur = (rlim_t)bytes;
    lim.rlim_max = (rlim_t)bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
}

} // namespace xtest
