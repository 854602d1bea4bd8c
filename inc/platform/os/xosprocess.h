#ifndef XOS_PROCESS_H
#define XOS_PROCESS_H
//------------------------------------------------------------------------------
//  The running program's file, and starting other programs. Programs are
//  always started with an argument vector, never through a shell.
//------------------------------------------------------------------------------
#include <string>
#include <vector>

// The absolute path of the running program file. False when it cannot be
// read.
bool xOsGetModulePath(std::string& path);

// The id of the running process.
int xOsProcessId();
// Whether a process of that id runs now (also one of another user).
bool xOsProcessRunning(int pid);

// True for a URL that may be handed to the desktop's opener: it starts with
// "http://" or "https://" (the scheme in any case), has something after
// the scheme, and holds no control characters or spaces.
bool xOsIsLaunchableUrl(const char* url);

// Opens a URL in the user's browser (xdg-open). Anything but an http or
// https URL is refused with a log line on standard error. True when the
// opener was started.
bool xOsLaunchUrl(const char* url);

// Starts a program (argv[0] is its path or a name looked up in PATH) in
// the given working directory (null or empty: the current one) without
// waiting for it. True when it was started.
bool xOsSpawn(const std::vector<std::string>& argv, const char* workDir);

// Splits an argument text at blanks; double quotes group blanks into one
// argument and are removed; a backslash before a double quote makes it
// literal.
std::vector<std::string> xOsSplitArguments(const char* args);

// The function that starts programs. Tests put a recorder in place so that
// nothing is started; null restores the real one. Returns the previous one.
typedef bool (*xOsSpawnFunc)(const std::vector<std::string>& argv, const char* workDir);
xOsSpawnFunc xOsSetSpawnFunc(xOsSpawnFunc func);

#endif
