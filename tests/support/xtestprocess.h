#ifndef X_TESTPROCESS_H
#define X_TESTPROCESS_H
//------------------------------------------------------------------------------
//  Child programs for the tests, started with posix_spawn and an argument
//  vector: no shell reads the command line, so no argument needs quoting
//  and none can be taken for shell syntax.
//------------------------------------------------------------------------------
#include <string>
#include <sys/types.h>
#include <vector>

namespace xtest {

struct RunOptions {
    // HOME and the XDG folders point into a fresh temporary folder that is
    // removed after the run, so the program finds no user files and
    // leaves none behind.
    bool tempHome = false;
    // Changes to the environment, applied after tempHome: "NAME=value"
    // sets a variable, "NAME" alone removes it.
    std::vector<std::string> env;
    // The child's working folder; empty: this process's.
    std::string workDir;
    // Standard error goes to `out` together with standard output, in the
    // order the program wrote them.
    bool mergeOutput = false;
};

struct RunResult {
    int status = -1;  // exit status, -1 when the program did not start or did not exit
    std::string out;
    std::string err;
};

// Runs the program argv[0] (looked up on PATH when it holds no slash)
// with the arguments and waits for it. Its standard input is empty.
RunResult Run(const std::vector<std::string>& argv, const RunOptions& options = RunOptions());

// Whether a program of that name is on PATH.
bool HaveProgram(const std::string& name);

// Files of this process cannot grow past the size (hard limit too, so
// call it in a child process); a write beyond it fails instead of raising
// a signal.
void LimitFileSize(unsigned long long bytes);

// The argument vector as one line for failure messages.
std::string Join(const std::vector<std::string>& argv);

// A program that runs beside the test: this process writes to its
// standard input and reads its standard output through pipes; its
// standard error is discarded. The destructor ends it (SIGTERM) and waits
// for it, so no child outlives the test.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool Started() const { return this->pid > 0; }
    // The write end of its standard input.
    int In() const { return this->toChild; }
    // The read end of its standard output.
    int Out() const { return this->fromChild; }

private:
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
};

} // namespace xtest

#endif
