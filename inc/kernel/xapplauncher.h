#ifndef X_APPLAUNCHER_H
#define X_APPLAUNCHER_H
//------------------------------------------------------------------------------
//  xAppLauncher: opens a URL in the user's browser, or starts a program.
//  A URL wins when both are set; only http and https URLs are opened. A
//  program is started directly with its arguments split at blanks (double
//  quotes group), never through a shell. Program and working directory are
//  assigned paths.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"

class xKernelServer;

class xAppLauncher {
public:
    xAppLauncher(xKernelServer* ks);
    ~xAppLauncher();

    void SetExecutable(const char* exe);
    const char* GetExecutable() const { return this->exe.Get(); }
    void SetWorkingDirectory(const char* dir);
    const char* GetWorkingDirectory() const { return this->dir.Get(); }
    void SetArguments(const char* args);
    const char* GetArguments() const { return this->args.Get(); }
    void SetUrl(const char* u);
    const char* GetUrl() const { return this->url.Get(); }

    // True when the browser or program was started.
    bool Launch();

private:
    xKernelServer* kernelServer;
    xString exe;
    xString dir;
    xString args;
    xString url;
};

#endif
