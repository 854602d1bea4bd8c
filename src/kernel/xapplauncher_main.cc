/*
 * Launches either a URL or an executable, configured through setters that store copies of their
 * strings. When a URL is set, Launch uses only the URL, and opens it only when the OS layer
 * accepts it as launchable. Otherwise the executable is resolved through the file server's path
 * mangling. The argument vector is the resolved program followed by the split argument text, and
 * it is spawned in the mangled working directory when one is set.
 */
#include "kernel/xapplauncher.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosprocess.h"

xAppLauncher::xAppLauncher(xKernelServer* ks) : kernelServer(ks)
{
}

xAppLauncher::~xAppLauncher()
{
}

void xAppLauncher::SetExecutable(const char* e)
{
    x_assert(e);
    this->exe = e;
}

void xAppLauncher::SetWorkingDirectory(const char* d)
{
    x_assert(d);
    this->dir = d;
}

void xAppLauncher::SetArguments(const char* a)
{
    x_assert(a);
    this->args = a;
}

void xAppLauncher::SetUrl(const char* u)
{
    x_assert(u);
    this->url = u;
}

bool xAppLauncher::Launch()
{
    x_assert(this->kernelServer);
    // A set URL takes precedence: the executable, arguments and directory are ignored.
    if (!this->url.IsEmpty()) {
        if (!xOsIsLaunchableUrl(this->url.Get())) {
            x_printf("xAppLauncher::Launch(): refusing to open '%s': not an http or https URL\n", this->url.Get());
            return false;
        }
        return xOsLaunchUrl(this->url.Get());
    }
    if (this->exe.IsEmpty()) {
        x_printf("xAppLauncher::Launch(): nothing to launch\n");
        return false;
    }
    xFileServer2* fs = this->kernelServer->GetFileServer();
    xString program = fs->ManglePath(this->exe.Get());
    // A path the file server cannot resolve is refused before anything is spawned.
    if (xFileServer2::IsUnresolved(program.Get())) {
        x_printf("xAppLauncher::Launch(): cannot resolve '%s'\n", this->exe.Get());
        return false;
    }
    xString workDir;
    if (!this->dir.IsEmpty()) {
        workDir = fs->ManglePath(this->dir.Get());
    }
    std::vector<std::string> argv;
    // The first argument is the resolved program path, not the name as it was given.
    argv.push_back(program.Get());
    if (!this->args.IsEmpty()) {
        std::vector<std::string> rest = xOsSplitArguments(this->args.Get());
        argv.insert(argv.end(), rest.begin(), rest.end());
    }
    // With no working directory set, null is passed instead of an empty string.
    return xOsSpawn(argv, workDir.IsEmpty() ? nullptr : workDir.Get());
}
