//------------------------------------------------------------------------------
//  xbench [--only lookup|create|files] [FOLDER]: measures the object tree and object files against plain
//  C++ doing the same work in the same process, and prints the ratios.
//
//  - lookup: a relative path in a nested tree (10 x 10 x 10 x 10 leaves,
//    depth 4) and a name in one flat folder of 10,000 objects, against
//    std::unordered_map<std::string, ...> keyed by the same texts;
//  - create: 10,000 objects by name in one folder, against new plus a map
//    insert;
//  - save: 10,000 env objects as a text and as a binary object file,
//    against one raw write of the same bytes to the same folder (and,
//    for comparison, against a raw write that replaces the file durably
//    as a save does: temporary file, flush to the disk, rename);
//  - load: those files, against creating the same objects and setting
//    their values from C++.
//
//  Files go to FOLDER (default: a new folder below $TMPDIR or /tmp, removed
//  at the end). Every figure is the best of several runs. Goals: every
//  ratio at most 3. --only runs one group (for a profiler).
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include "kernel/xpersistserver.h"
#include "script/xscriptpackage.h"
#include "script/xtclserver.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

const int kCount = 10000;
const int kRuns = 5;

volatile uintptr_t sink;

// Best wall time of `runs` calls of `work`, in seconds; `reset` runs before
// each call, untimed.
double Best(const std::function<void()>& work, const std::function<void()>& reset = nullptr, int runs = kRuns)
{
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
        if (reset) reset();
        auto t0 = std::chrono::steady_clock::now();
        work();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

int failures = 0;

void Report(const char* what, double ours, double theirs, const char* against, int perCount)
{
    double ratio = ours / theirs;
    bool ok = ratio <= 3.0;
    if (!ok) failures++;
    printf("%-22s %10.1f ns   %-34s %10.1f ns   ratio %7.2f  %s\n", what, ours * 1e9 / perCount, against,
           theirs * 1e9 / perCount, ratio, ok ? "ok" : "above 3");
}

std::vector<char> ReadAll(const std::string& path)
{
    std::vector<char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

double RawWrite(const std::string& path, const std::vector<char>& bytes)
{
    return Best([&] {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) {
            fprintf(stderr, "xbench: raw write of %s failed\n", path.c_str());
            exit(1);
        }
        close(fd);
    });
}

// What an atomic save adds: the same bytes to a temporary file, flushed
// to the disk, renamed over the target.
double RawReplace(const std::string& path, const std::vector<char>& bytes)
{
    const std::string temp = path + ".tmp";
    return Best([&] {
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size() || fsync(fd) != 0 ||
            close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
            fprintf(stderr, "xbench: raw replace of %s failed\n", path.c_str());
            exit(1);
        }
    });
}

double RawRead(const std::string& path, size_t size)
{
    std::vector<char> buf(size + 1);
    return Best([&] {
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0 || read(fd, buf.data(), buf.size()) != (ssize_t)size) {
            fprintf(stderr, "xbench: raw read of %s failed\n", path.c_str());
            exit(1);
        }
        close(fd);
    });
}

// The value of env i: a mix of the types saved games hold.
void SetValue(xEnv* env, int i)
{
    switch (i % 3) {
    case 0: env->SetI(i); break;
    case 1: env->SetF(i * 0.25f); break;
    default: {
        char text[32];
        snprintf(text, sizeof(text), "value %d", i);
        env->SetS(text);
        break;
    }
    }
}

void ReleaseTree(xKernelServer* ks, const char* path)
{
    if (xRoot* o = ks->Lookup(path)) o->Release();
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    std::string only;
    bool ownFolder = false;
    int argi = 1;
    if (argi + 1 < argc && std::string(argv[argi]) == "--only") {
        only = argv[argi + 1];
        argi += 2;
    }
    if (argc - argi > 1 || (!only.empty() && only != "lookup" && only != "create" && only != "files")) {
        fprintf(stderr, "usage: xbench [--only lookup|create|files] [FOLDER]\n");
        return 2;
    }
    auto wanted = [&only](const char* group) { return only.empty() || only == group; };
    if (argi < argc) {
        folder = argv[argi];
    } else {
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/xbench.XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) {
            perror("xbench: mkdtemp");
            return 1;
        }
        folder = buf.data();
        ownFolder = true;
    }

    // Freed memory stays with the process, so that no run pays for the
    // system handing out fresh pages and the ratios compare work alone.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);

    xKernelServer* ks = new xKernelServer;
    ks->AddPackage(x_addscriptpackage);
    xTclServer* tcl = static_cast<xTclServer*>(ks->NewTyped("xtclserver", "/sys/servers/script"));
    x_assert(tcl);
    xPersistServer* ps = ks->GetPersistServer();

    std::mt19937 rng(12345);
    std::vector<std::string> names(kCount);
    for (int i = 0; i < kCount; i++) names[i] = "o" + std::to_string(i);

    printf("%d objects, best of %d runs\n\n", kCount, kRuns);

    //--------------------------------------------------------------------------
    //  lookup
    if (wanted("lookup")) {
        ks->SetCwd(ks->New("xroot", "/bench/nested"));
        std::vector<std::string> paths;
        for (int a = 0; a < 10; a++)
            for (int b = 0; b < 10; b++)
                for (int c = 0; c < 10; c++)
                    for (int d = 0; d < 10; d++) {
                        char p[64];
                        snprintf(p, sizeof(p), "a%d/b%d/c%d/d%d", a, b, c, d);
                        paths.push_back(p);
                        ks->New("xroot", p);
                    }
        std::unordered_map<std::string, xRoot*> map;
        for (const std::string& p : paths) map.emplace(p, ks->Lookup(p.c_str()));
        std::shuffle(paths.begin(), paths.end(), rng);
        const int passes = 20;
        double ours = Best([&] {
            uintptr_t acc = 0;
            for (int r = 0; r < passes; r++)
                for (const std::string& p : paths) acc ^= (uintptr_t)ks->Lookup(p.c_str());
            sink = acc;
        });
        double theirs = Best([&] {
            uintptr_t acc = 0;
            for (int r = 0; r < passes; r++)
                for (const std::string& p : paths) acc ^= (uintptr_t)map.find(p)->second;
            sink = acc;
        });
        Report("lookup nested depth 4", ours, theirs, "unordered_map::find", kCount * passes);

        ks->SetCwd(ks->New("xroot", "/bench/flat"));
        map.clear();
        for (const std::string& n : names) map.emplace(n, ks->New("xroot", n.c_str()));
        std::vector<std::string> order(names);
        std::shuffle(order.begin(), order.end(), rng);
        ours = Best([&] {
            uintptr_t acc = 0;
            for (int r = 0; r < passes; r++)
                for (const std::string& n : order) acc ^= (uintptr_t)ks->Lookup(n.c_str());
            sink = acc;
        });
        theirs = Best([&] {
            uintptr_t acc = 0;
            for (int r = 0; r < passes; r++)
                for (const std::string& n : order) acc ^= (uintptr_t)map.find(n)->second;
            sink = acc;
        });
        Report("lookup flat 10000", ours, theirs, "unordered_map::find", kCount * passes);
        ks->SetCwd(nullptr);
        ReleaseTree(ks, "/bench");
    }

    //--------------------------------------------------------------------------
    //  creation
    if (wanted("create")) {
        double ours = Best(
            [&] {
                for (const std::string& n : names) ks->New("xenv", n.c_str());
            },
            [&] {
                ks->SetCwd(nullptr);
                ReleaseTree(ks, "/bench");
                ks->SetCwd(ks->New("xroot", "/bench/create"));
            });
        ks->SetCwd(nullptr);
        ReleaseTree(ks, "/bench");

        struct Blob {
            char bytes[sizeof(xEnv)];
        };
        std::unordered_map<std::string, Blob*> map;
        auto clear = [&] {
            for (auto& kv : map) delete kv.second;
            map.clear();
        };
        double theirs = Best(
            [&] {
                for (const std::string& n : names) map.emplace(n, new Blob());
            },
            clear);
        clear();
        Report("create", ours, theirs, "new + unordered_map insert", kCount);
    }

    //--------------------------------------------------------------------------
    //  saving and loading
    if (wanted("files")) {
        ks->SetCwd(ks->New("xroot", "/bench"));
        xRoot* envs = ks->New("xroot", "envs");
        ks->PushCwd(envs);
        for (int i = 0; i < kCount; i++) SetValue(static_cast<xEnv*>(ks->New("xenv", names[i].c_str())), i);
        ks->PopCwd();

        // C++ creation of the same objects with their values.
        double cpp = Best(
            [&] {
                xRoot* top = ks->New("xroot", "cpp");
                ks->PushCwd(top);
                for (int i = 0; i < kCount; i++)
                    SetValue(static_cast<xEnv*>(ks->New("xenv", names[i].c_str())), i);
                ks->PopCwd();
            },
            [&] { ReleaseTree(ks, "cpp"); });
        ReleaseTree(ks, "cpp");

        struct Format {
            const char* saver;
            const char* file;
            const char* label;
        };
        const Format formats[] = {
            {"xtclserver", "envs_text.n", "text"},
            {"xbinscriptserver", "envs_bin.x2", "binary"},
        };
        for (const Format& f : formats) {
            std::string path = folder + "/" + f.file;
            if (!ps->SetSaverClass(f.saver)) {
                fprintf(stderr, "xbench: no saver %s\n", f.saver);
                return 1;
            }
            double save = Best([&] {
                if (!envs->SaveAs(path.c_str())) {
                    fprintf(stderr, "xbench: saving %s failed\n", path.c_str());
                    exit(1);
                }
            });
            std::vector<char> bytes = ReadAll(path);
            double raw = RawWrite(folder + "/raw_" + f.file, bytes);
            char label[64];
            snprintf(label, sizeof(label), "save %s (%zu KB)", f.label, bytes.size() / 1024);
            Report(label, save, raw, "raw write of the same bytes", kCount);
            // A save replaces its file durably; so does this.
            double replace = RawReplace(folder + "/raw_" + f.file, bytes);
            printf("%-22s %10.1f ns   %-34s %10.1f ns   ratio %7.2f  (for comparison)\n", label, save * 1e9 / kCount,
                   "raw write, flush to disk, rename", replace * 1e9 / kCount, save / replace);

            double load = Best(
                [&] {
                    if (!ks->LoadAs(path.c_str(), "loaded")) {
                        fprintf(stderr, "xbench: loading %s failed\n", path.c_str());
                        exit(1);
                    }
                },
                [&] { ReleaseTree(ks, "loaded"); });
            x_assert(ks->Lookup("loaded/o9999"));
            ReleaseTree(ks, "loaded");
            snprintf(label, sizeof(label), "load %s", f.label);
            Report(label, load, cpp, "C++ creation with values", kCount);
            double rawRead = RawRead(path, bytes.size());
            printf("%-22s %10.1f ns   %-34s %10.1f ns   ratio %7.2f  (for comparison)\n", label,
                   load * 1e9 / kCount, "raw read of the file", rawRead * 1e9 / kCount, load / rawRead);
            unlink(path.c_str());
            unlink((folder + "/raw_" + f.file).c_str());
        }
        ks->SetCwd(nullptr);
        ReleaseTree(ks, "/bench");
    }

    delete ks;
    if (ownFolder) rmdir(folder.c_str());
    printf("\n%s\n", failures ? "Some ratios are above the goal of 3." : "Every ratio is within the goal of 3.");
    return 0;
}
