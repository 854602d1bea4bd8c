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
