//------------------------------------------------------------------------------
//  xgamebench: the game program's start (a benchmark, not a test; it never
//  fails). Runs bin/linux/scholixflorantis five times on the offscreen
//  video driver and OpenAL's null output, with a fresh home each time and
//  the end-to-end hook skipping the videos as a key would, and prints the
//  best run's seconds from exec to the first presented main-menu frame and
//  the resident memory then (VmRSS, VmHWM; the hook's own interpreter is
//  included).
//
//  Then the frames: the saved level-4 town (bench/data, a game of
//  levels/testlevel_4 grown by content/scenarios/testlevel_4.txt) loaded in
//  the program at 1024 x 768 ("GraphicsSet" 2, shadows on), world view and
//  control bar, let run in play; the mean and the 95th percentile of FRAMES
//  frame times, each as a ratio to a bare clear-and-present frame timed in
//  the same window as bin/linux/xgfxbench times it; each figure the best
//  of RUNS runs (the frames' screenshot lands in X_E2E_SHOTS when
//  that names a folder). RUNS 0 skips the start (one frames run).
//    xgamebench [RUNS [FRAMES]]     (5, 300)
//------------------------------------------------------------------------------
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef X_E2E_HOOK
#error "X_E2E_HOOK names the end-to-end hook library"
#endif

namespace {
struct Run {
    double seconds = -1.0;
    long rssKb = 0, hwmKb = 0;
};

struct Frames {
    int count = 0;
    double meanMs = -1.0, p95Ms = 0.0, bareMs = 0.0;
};

// The options of a 1024 x 768 window with shadows, as a player sets them.
bool WriteOptions(const std::string& dir)
{
    const std::string appdata = dir + "/share/Tarnholm/Scholix Florantis Demoversion";
    if (0 != system(("mkdir -p '" + appdata + "'").c_str())) return false;
    FILE* f = fopen((appdata + "/options.x2").c_str(), "w");
    if (!f) return false;
    fputs("# $parser:xtclserver$ $class:xroot$\n"
          "new xenv GraphicsSet\n\tsel GraphicsSet\n\t.seti 2\nsel ..\n"
          "new xenv Fullscreen\n\tsel Fullscreen\n\t.seti 0\nsel ..\n",
          f);
    return 0 == fclose(f);
}

// Runs the game once with SCENARIO; each line of its output goes to `line`.
// `line` also gets the seconds from exec to the line.
template <typename Line>
void RunGame(const std::string& dir, const char* scenario, const Line& line, bool quiet)
{
    const std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "/run' && chmod 700 '" + dir + "/run'";
    if (0 != system(cmd.c_str()) || !WriteOptions(dir)) return;
    int out[2];
    if (0 != pipe(out)) return;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (0 == pid) {
        dup2(out[1], 1);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
        }
        close(out[0]);
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (dir + "/docs").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("LD_PRELOAD", X_E2E_HOOK, 1);
        setenv("X_E2E_SCENARIO", scenario, 1);
        const char* game = X_SOURCE_DIR "/bin/linux/scholixflorantis";
        execl(game, game, (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char text[4096];
    while (f && fgets(text, sizeof(text), f)) {
        line(text, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (f) fclose(f);
    int status = 0;
    waitpid(pid, &status, 0);
    system(("rm -rf '" + dir + "'").c_str());
}

Run StartOnce(const std::string& dir)
{
    Run r;
    RunGame(
        dir, X_SOURCE_DIR "/tests/e2e/benchstart.tcl",
        [&r](const char* line, double seconds) {
            if (0 == strncmp(line, "xgamebench-menu ", 16)) {
                r.seconds = seconds;
                sscanf(line + 16, "%ld %ld", &r.rssKb, &r.hwmKb);
            }
        },
        true);
    return r;
}

Frames FramesOnce(const std::string& dir, int frames)
{
    Frames r;
    setenv("X_BENCH_SAVE", X_SOURCE_DIR "/bench/data/level4town.scholixflorantis", 1);
    setenv("X_BENCH_FRAMES", std::to_string(frames).c_str(), 1);
    RunGame(
        dir, X_SOURCE_DIR "/bench/gameframes.tcl",
        [&](const char* line, double) {
            if (0 == strncmp(line, "xgamebench-frames ", 18)) {
                sscanf(line + 18, "%d %lf %lf %lf", &r.count, &r.meanMs, &r.p95Ms, &r.bareMs);
            }
        },
        false);
    return r;
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    const int frames = argc > 2 ? atoi(argv[2]) : 300;
    const char* tmp = getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/xgamebench-" + std::to_string(getpid());
    Run best;
    for (int i = 0; i < runs; i++) {
        const Run r = StartOnce(dir);
        if (r.seconds >= 0 && (best.seconds < 0 || r.seconds < best.seconds)) best = r;
    }
    if (runs < 1) {
    } else if (best.seconds < 0) {
        printf("xgamebench: the game did not reach its main menu\n");
    } else {
        printf("start to the first main-menu frame: %.3f s (goal: under 0.4 s)\n", best.seconds);
        printf("resident memory then: VmRSS %.1f MB, VmHWM %.1f MB (goal: under 118 MB)\n", best.rssKb / 1024.0,
               best.hwmKb / 1024.0);
    }
    // Each figure the best of the runs, as xgfxbench takes each of its
    // own (a ratio of one run to a slow bare frame of another would flatter
    // the game); at least one run.
    Frames f;
    for (int i = 0; frames > 0 && i < (runs > 1 ? runs : 1); i++) {
        const Frames r = FramesOnce(dir, frames);
        if (r.meanMs < 0 || r.bareMs <= 0) continue;
        if (f.meanMs < 0) {
            f = r;
            continue;
        }
        if (r.meanMs < f.meanMs) f.meanMs = r.meanMs;
        if (r.p95Ms < f.p95Ms) f.p95Ms = r.p95Ms;
        if (r.bareMs < f.bareMs) f.bareMs = r.bareMs;
    }
    if (f.meanMs < 0 || f.bareMs <= 0) {
        printf("xgamebench: the level-4 town was not measured\n");
        return 0;
    }
    printf("level-4 town, 1024 x 768, shadows on, %d frames, best of the runs; bare clear-and-present frame %.3f ms\n", f.count,
           f.bareMs);
    printf("  mean frame %8.3f ms  %6.2fx a bare frame  (goal: at most 15x)\n", f.meanMs, f.meanMs / f.bareMs);
    printf("  95th pct.  %8.3f ms  %6.2fx a bare frame  (goal: at most 15x)\n", f.p95Ms, f.p95Ms / f.bareMs);
    return 0;
}
