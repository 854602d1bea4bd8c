/*
 * Finds the current directory, the home directory and the per-user data, documents, config and
 * temp folders, and creates chains of directories. xOsGetFolder takes an absolute XDG or TMPDIR
 * variable first. Failing that, it builds a path under the home directory, which comes from HOME
 * or else the password database. With create set, it passes the result to xOsMakeDirs.
 * xOsMakeTempDir makes a fresh directory inside the Temp folder with mkdtemp.
 */
#include "platform/os/xosfolders.h"
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool xOsCurrentDir(std::string& path)
{
    std::vector<char> buf(1024);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) {
            path = buf.data();
            return true;
        }
        // The buffer starts at 1024 bytes and doubles only while getcwd reports ERANGE, so the
        // largest buffer tried is 2 MiB; any other error fails at once.
        if (errno != ERANGE || buf.size() > (1u << 20)) return false;
        buf.resize(buf.size() * 2);
    }
}

std::string xOsHomeDir()
{
    const char* home = getenv("HOME");
    // An empty HOME counts as unset, so the password database is asked instead.
    if (home && *home) return home;
    struct passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir) return pw->pw_dir;
    // An empty result means no home is known; xOsGetFolder checks for it before joining paths.
    return std::string();
}

static std::string StripSlash(std::string p)
{
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// XDG variables only count when they hold an absolute path.
static bool FromEnv(const char* var, std::string& out)
{
    const char* v = getenv(var);
    if (v && v[0] == '/') {
        out = StripSlash(v);
        return true;
    }
    return false;
}

bool xOsMakeDirs(const std::string& path)
{
    if (path.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Each pass takes the prefix up to the next slash, searching from pos + 1 so a leading
        // slash is not a split point: "/a/b" gives "/a" and then "/a/b", and "a/b" gives "a" and
        // then "a/b".
        size_t next = path.find('/', pos + 1);
        cur = path.substr(0, next);
        pos = next;
        if (cur.empty() || cur == "/") continue;
        // EEXIST is accepted for every prefix, even when a file of that name already exists.
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // The final stat makes the result true only when the whole path ends as a directory, which
    // EEXIST alone does not prove.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool xOsGetFolder(xOsFolder folder, std::string& path, bool create)
{
    std::string home = xOsHomeDir();
    switch (folder) {
    case xOsFolder::LocalAppData:
        if (!FromEnv("XDG_DATA_HOME", path)) {
            if (home.empty()) return false;
            path = home + "/.local/share";
        }
        break;
    case xOsFolder::Documents:
        if (!FromEnv("XDG_DOCUMENTS_DIR", path)) {
            if (home.empty()) return false;
            path = home + "/Documents";
        }
        break;
    case xOsFolder::Config:
        if (!FromEnv("XDG_CONFIG_HOME", path)) {
            if (home.empty()) return false;
            path = home + "/.config";
        }
        break;
    case xOsFolder::Temp:
        // Temp needs no home, so it still gives a path when HOME and the password database have
        // none.
        if (!FromEnv("TMPDIR", path)) path = "/tmp";
        break;
    }
    if (create) return xOsMakeDirs(path);
    return true;
}

bool xOsMakeTempDir(const char* prefix, std::string& path)
{
    std::string temp;
    if (!xOsGetFolder(xOsFolder::Temp, temp)) return false;
    // mkdtemp replaces the six X characters in place, so pattern holds the created name
    // afterwards.
    std::string pattern = temp + "/" + prefix + "XXXXXX";
    if (!mkdtemp(&pattern[0])) return false;
    path = pattern;
    return true;
}
