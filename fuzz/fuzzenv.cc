//------------------------------------------------------------------------------
//  fuzzenv
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "app/headless.h"
#include "app/packages.h"
#include "base/xloghandler.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/flow/eventmanager.h"
#include "shell/scholixserver.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Loaders name every refusal in the log; a fuzzer would print millions.
class QuietLog : public xLogHandler {
public:
    void Print(const char*, va_list) override {}
    void Message(const char*, va_list) override {}
};

unsigned FixedClock()
{
    return 0;
}

std::string MakeDir()
{
    const char* tmp = getenv("TMPDIR");
    // The folder goes under TMPDIR when it is set and not empty, else under /tmp; mkdtemp replaces
    // the trailing XXXXXX in the string's own buffer, so the returned pattern is the created
    // folder's path.
    std::string pattern = std::string((tmp && *tmp) ? tmp : "/tmp") + "/scholix-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        perror("fuzz: no temp folder");
        abort();
    }
    return pattern;
}

// Built once per process through TheEnv; app is what fuzz::App hands to every target.
struct Env {
    std::string dir;
    xKernelServer* ks = nullptr;
    ScholixServer* app = nullptr;

    Env()
    {
        namespace fs = std::filesystem;
        dir = MakeDir();
        fs::create_directories(dir + "/levels/terrains");
        fs::create_directories(dir + "/save");
        const std::string home = X_HOME_DIR;
        // The "levels:" assign points at the private folder, so the shipped terrains and
        // testlevel_0 must be copied there for the level to load.
        for (const auto& e : fs::directory_iterator(home + "/levels/terrains")) {
            fs::copy_file(e.path(), dir + "/levels/terrains/" + e.path().filename().string());
        }
        fs::copy_file(home + "/levels/testlevel_0", dir + "/levels/testlevel_0");

        ks = new xKernelServer;
        ks->SetLogHandler(new QuietLog);
        x_addpackages(ks);
        ks->ReplaceFileServer("xxpkfileserver");
        xFileServer2* files = ks->GetFileServer();
        // The && chain stops at the first failing assign; "data" is given through "home:", so
        // "home" must be assigned before it.
        bool ok = files->SetAssign("home", (home + "/").c_str()) && files->SetAssign("data", "home:data/") &&
                  files->SetAssign("levels", (dir + "/levels/").c_str()) &&
                  files->SetAssign("save", (dir + "/save/").c_str());
        ok = ok && ks->NewTyped("xtclserver", "/sys/servers/script");
        xLocaleServer* locale = static_cast<xLocaleServer*>(ks->NewTyped("xlocaleserver", "/sys/servers/locale"));
        // A null locale server stops the chain before Open is called, so the code after the check
        // may use locale.
        ok = ok && locale && locale->Open();
        if (!ok) {
            fprintf(stderr, "fuzz: the start-up failed\n");
            abort();
        }
        locale->AddLocaleTable("data:tables/locale.xml");
        app = x_headlessstartup(ks);
        // The event manager's seed clock now always reads 0, so each process starts from the same
        // seed.
        EventManager::SetSeedClock(FixedClock);
        if (!app->LevelLoad("testlevel_0")) {
            fprintf(stderr, "fuzz: the shipped level does not load\n");
            abort();
        }
    }
    ~Env()
    {
        // The kernel's objects live until the process ends; only the
        // folder goes.
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor at
        // exit.
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv()
{
    // A function-local static, so it is built on the first call only and destroyed at process end.
    static Env env;
    return env;
}

} // namespace

ScholixServer* fuzz::App()
{
    return TheEnv().app;
}

const std::string& fuzz::Dir()
{
    return TheEnv().dir;
}

void fuzz::WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), (std::streamsize)size);
    // A file that failed to open also sets the stream's failbit, so this one check covers both the
    // open and the write.
    if (!out) {
        fprintf(stderr, "fuzz: cannot write '%s'\n", path.c_str());
        abort();
    }
}
