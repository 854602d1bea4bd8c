//------------------------------------------------------------------------------
//  xsetasidebench [--size MIB] [--copies N] [FOLDER]: what a damaged
//  highscore table costs the start when hundreds of earlier copies of the
//  same size lie beside it, against the same table without them, measured
//  in the same run.
//
//  Each run loads the table as the start does (Highscore::Load: the
//  checksum against a status that refuses it, then setting it aside); the
//  copy a run makes is removed again, untimed. The earlier copies are hard
//  links to one file, so that hundreds of them take the disk space of one:
//  - baseline: no earlier copies;
//  - last byte apart: N copies that differ from the table only in their
//    last byte (each must be read to its end to tell it apart);
//  - first byte apart: N copies that differ at once;
//  - set aside before: N - 1 copies a byte apart at their ends and, the
//    last, the table's own bytes (a start killed before its end): it is
//    named and nothing is copied;
//  - the same with the N - 1 copies dated a day ahead (a clock set back,
//    a folder copied with its dates): the last copy is still named.
//
//  Files go to FOLDER (default: a new folder below $TMPDIR or /tmp, removed
//  at the end). Defaults: a 16 MiB table, 500 copies. Every figure is the
//  best of several runs, with the files in the page cache. Goal: every
//  ratio at most 3.
//------------------------------------------------------------------------------
#include "gameutil/highscore.h"
#include "base/xloghandler.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosfile.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int kRuns = 3;

// The load's lines ("kept the refused table ...") would fill the screen.
class QuietLog : public xLogHandler {
public:
    void Print(const char*, va_list) override {}
    void Message(const char*, va_list) override {}
};

bool WriteAll(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return 0 == fclose(f) && ok;
}

// Best wall time of the runs, in seconds; `reset` runs after each, untimed.
double Best(const std::function<void()>& work, const std::function<void()>& reset)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        reset();
    }
    return best;
}

std::string CopyName(const std::string& path, int n)
{
    return path + ".broken" + (1 == n ? std::string() : "." + std::to_string(n));
}

} // namespace

int main(int argc, char** argv)
{
    long mib = 16;
    int copies = 500;
    std::string folder;
    bool ownFolder = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if ("--size" == a && i + 1 < argc) {
            mib = strtol(argv[++i], nullptr, 10);
        } else if ("--copies" == a && i + 1 < argc) {
            copies = (int)strtol(argv[++i], nullptr, 10);
        } else if (folder.empty() && '-' != a[0]) {
            folder = a;
        } else {
            mib = 0;
            break;
        }
    }
    if (mib < 1 || mib > 4096 || copies < 2 || copies > xOsMaxSetAsideCopies - 1) {
        fprintf(stderr, "usage: xsetasidebench [--size MIB (1-4096)] [--copies N (2-%d)] [FOLDER]\n",
                xOsMaxSetAsideCopies - 1);
        return 2;
    }
    if (folder.empty()) {
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/xsetasidebench.XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) {
            perror("xsetasidebench: mkdtemp");
            return 1;
        }
        folder = buf.data();
        ownFolder = true;
    }

    xKernelServer* ks = new xKernelServer;
    QuietLog quiet;
    ks->SetLogHandler(&quiet);
    xFileServer2::Instance()->SetAssign("appdata", (folder + "/").c_str());
    const std::string table = folder + "/highscore.bin";
    const std::string other = folder + "/other";

    std::string bytes((size_t)mib << 20, '\0');
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (char)('a' + (i * 7919) % 26);
    std::string late = bytes, early = bytes;
    late.back() = '#';
    early.front() = '#';
    bool ok = WriteAll(table, bytes);

    // Removes every copy; then, for `kind` 1 or 2, lays the earlier copies
    // down, one hour old (and, for 3, the table's own bytes as the last;
    // for 4 the same with the others a day ahead).
    auto layCopies = [&](int kind) {
        for (int n = 1; n <= xOsMaxSetAsideCopies; n++) unlink(CopyName(table, n).c_str());
        unlink(other.c_str());
        if (0 == kind) return;
        ok = ok && WriteAll(other, 2 == kind ? early : late);
        const time_t when = time(nullptr) + (4 == kind ? 86400 : -3600);
        const struct timespec dated[2] = {{when, 0}, {when, 0}};
        ok = ok && 0 == utimensat(AT_FDCWD, other.c_str(), dated, 0);
        const bool twin = 3 == kind || 4 == kind;
        const int linked = twin ? copies - 1 : copies;
        for (int n = 1; n <= linked; n++) ok = ok && 0 == link(other.c_str(), CopyName(table, n).c_str());
        if (twin) ok = ok && WriteAll(CopyName(table, copies), bytes);
    };
    // A start's load of the damaged table; the copy it made goes again.
    std::string kept;
    auto load = [&] {
        Highscore h(5);
        ok = !h.Load("appdata:highscore.bin") && ok;
        kept = h.GetBrokenCopy();
    };
    auto dropNewCopy = [&](int before) {
        return [&, before] {
            for (int n = before + 1; n <= xOsMaxSetAsideCopies; n++) unlink(CopyName(table, n).c_str());
        };
    };

    printf("a damaged table of %ld MiB, %d earlier copies of its size, best of %d runs\n\n", mib, copies, kRuns);
    layCopies(0);
    const double baseline = Best(load, dropNewCopy(0));
    printf("%-40s %9.3f s\n", "baseline: no earlier copies", baseline);
    struct Arrangement {
        const char* what;
        int kind;
    } arrangements[] = {
        {"last byte apart", 1},
        {"first byte apart", 2},
        {"set aside before (the last)", 3},
        {"set aside before, the others dated ahead", 4},
    };
    int failures = 0;
    for (const Arrangement& a : arrangements) {
        layCopies(a.kind);
        const double t = Best(load, dropNewCopy(copies));
        const bool named = a.kind < 3 || kept == CopyName(table, copies);
        const double ratio = t / baseline;
        const bool good = ratio <= 3.0 && named;
        if (!good) failures++;
        printf("%-40s %9.3f s   ratio %6.2f  %s\n", a.what, t, ratio,
               !named ? "the copy set aside before was not named" : ratio <= 3.0 ? "ok" : "above 3");
    }
    layCopies(0);
    unlink(table.c_str());
    ks->SetLogHandler(nullptr);
    delete ks;
    if (ownFolder) xOsRemoveTree(folder.c_str());
    if (!ok) {
        fprintf(stderr, "xsetasidebench: the files could not be laid down or a load did not refuse the table\n");
        return 1;
    }
    printf("\n%s\n", failures ? "Some arrangements miss the goal (a ratio above 3, or a copy not named)."
                               : "Every ratio is within the goal of 3, and every copy set aside before is named.");
    return 0;
}
