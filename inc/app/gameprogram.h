#ifndef APP_GAMEPROGRAM_H
#define APP_GAMEPROGRAM_H
//------------------------------------------------------------------------------
//  The game program: its command line, the one-instance rule, the probes of
//  the graphics and the sound device, the kernel with its log handler and
//  every class package, and the application server "/game" opened, run
//  frame by frame and closed.
//
//  xGameProgram splits the run into Start, Frame and End so that the
//  test driver can run frames of its own; x_gamemain is the whole run.
//  Exit codes: 0 for a normal end and for a second start (which only asks
//  the running one to come to the front), 1 when a probe fails or the
//  application server does not open.
//------------------------------------------------------------------------------
#include "platform/os/xosinstance.h"
#include <string>
#include <vector>

class xKernelServer;
class xWin32LogHandler;
class ScholixServer;

// The argument vector. Entry 0 is the placeholder "invalid", so index 0
// always means "not found"; at most 64 entries (63 arguments).
class CmdLineArgs {
public:
    enum { MaxEntries = 64 };
    // From one command-line text: blanks and tabs separate words, a word
    // in double quotes may hold blanks (an unterminated quote runs to the
    // next blank), and blanks after the last word give one empty entry.
    explicit CmdLineArgs(const char* commandLine);
    // From a program's arguments (argv[0] is the program, not an entry).
    CmdLineArgs(int argc, const char* const* argv);

    int Count() const { return (int)this->entries.size(); }
    const char* Get(int i) const { return this->entries[i].c_str(); }
    // The index of the first entry equal to `option` (case-sensitive); 0
    // when none.
    int Find(const char* option) const;

    // "-forcetaskset" N: N read as a decimal number (0 when it is none), -1
    // without the option or its argument.
    int ForcedTaskSet() const;
    bool FailSafe() const { return this->Find("-failsave") > 0; }
    // "-open" FILE: FILE, or empty.
    std::string StartupFile() const;

private:
    // The entry after the option, or null.
    const char* After(const char* option) const;
    std::vector<std::string> entries;
};

class xGameProgram {
public:
    // A probe: true when the device works; else `what` names the failure.
    typedef bool (*Probe)(std::string& what);
    static const char* const Title;

    xGameProgram();
    ~xGameProgram();
    xGameProgram(const xGameProgram&) = delete;
    xGameProgram& operator=(const xGameProgram&) = delete;

    // Tests stand in for the probes (null: the real ones).
    static void SetProbes(Probe graphics, Probe sound);
    // Tests run this after the packages are registered and before the
    // application server opens (to set "home:", say); null: nothing.
    typedef void (*KernelHook)(xKernelServer* ks);
    static void SetKernelHook(KernelHook hook);

    // Up to the open application server with its first state requested:
    // -1 to go on with Frame, else the exit code (nothing is left to end).
    int Start(const CmdLineArgs& args);
    // One frame; false ends the run.
    bool Frame();
    // Closes the application server and tears the kernel down; the exit
    // code.
    int End();

    ScholixServer* GetServer() const { return this->server; }
    xKernelServer* GetKernel() const { return this->kernel; }

private:
    xOsInstance instance;
    xKernelServer* kernel;
    xWin32LogHandler* logHandler;
    ScholixServer* server;
    bool opened;
};

// The whole run of the game program.
int x_gamemain(int argc, const char* const* argv);

#endif
