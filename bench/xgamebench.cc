//------------------------------------------------------------------------------
//  xgamebench: the game program's start and frames (a benchmark, not a
//  test; it never fails). Runs bin/linux/scholixflorantis with OpenAL's
//  null output, a fresh home each time and the end-to-end hook skipping the
//  videos as a key would; in the X server DISPLAY names (Xvfb, say), else on
//  SDL's offscreen video driver.
//
//  The start: the best of RUNS runs' seconds from exec to the first
//  presented main-menu frame, the program's processor time then and its
//  resident memory (VmRSS, VmHWM; the hook's own interpreter included).
//
//  The frames: the saved level-4 town (bench/data, a game of
//  levels/testlevel_4 grown by content/scenarios/testlevel_4.txt) loaded in
//  the program with the default graphics set (1024 x 768, shadows on) and
//  the low set (800 x 600, no shadows, small textures), in the view the
//  level opens with (the camera at its farthest), world view and control
//  bar, let run in play. Rounds alternate FRAMES game frames, empty frames
//  of the game's own present path and bare frames (an OpenGL clear of the
//  window's own framebuffer and SDL's present, the least a program can
//  draw) in the same window; each kind's mean and 95th percentile in
//  processor time and wall time, as ratios to the bare frame, each figure
//  the best of RUNS runs. The load average goes beside the figures (the
//  ratios within one run are what counts on a shared machine). The level's
//  screenshots land in X_E2E_SHOTS when that names a folder. RUNS 0 skips
//  the start (one frames run).
//    xgamebench [RUNS [FRAMES]]     (5, 300)
//  X_GAMEBENCH_PROGRAM names another game program to run in its place.
//  A run that has not ended after X_GAMEBENCH_TIMEOUT seconds (600) is
//  killed and said so; its figures are missing from the output.
//  X_BENCH_OFF lists kinds of drawing to leave out of the town's frames
//  (terrain clouds roads models shadows gui; see bench/gameframes.tcl), for
//  a breakdown of what a frame's time goes to.
//------------------------------------------------------------------------------
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef X_E2E_HOOK
#error "X_E2E_HOOK names the end-to-end hook library"
#endif

namespace {
struct Run {
    double seconds = -1.0, cpuSeconds = 0.0;
    long rssKb = 0, hwmKb = 0;
};

// Milliseconds per frame of one kind: wall and processor time, mean and
// 95th percentile.
struct Times {
    int count = 0;
    double wallMean = -1.0, wallP95 = 0.0, cpuMean = 0.0, cpuP95 = 0.0;
    bool Valid() const { return count > 0 && wallMean > 0.0; }
    void KeepBest(const Times& o)
    {
        if (!o.Valid()) return;
        if (!Valid()) {
            *this = o;
            return;
        }
        wallMean = std::min(wallMean, o.wallMean);
        wallP95 = std::min(wallP95, o.wallP95);
        cpuMean = std::min(cpuMean, o.cpuMean);
        cpuP95 = std::min(cpuP95, o.cpuP95);
    }
};

struct Frames {
    Times game, empty, bare;
    // One game frame's draw calls, primitives and fragments that passed
    // the depth and stencil tests.
    long drawCalls = -1, primitives = -1, fragments = -1;
};

std::string LoadAverage()
{
    char text[128] = "";
    FILE* f = fopen("/proc/loadavg", "r");
    if (f) {
        if (!fgets(text, sizeof(text), f)) text[0] = 0;
        fclose(f);
    }
    std::string s(text);
    // The three averages only.
    for (int spaces = 0, i = 0; i < (int)s.size(); i++) {
        if (' ' == s[i] && ++spaces == 3) return s.substr(0, i);
    }
    while (!s.empty() && '\n' == s.back()) s.pop_back();
    return s;
}

int graphicsSet = 2;

// The options of a window of the graphics set, as a player sets them.
bool WriteOptions(const std::string& dir)
{
    const std::string appdata = dir + "/share/Tarnholm/Scholix Florantis Demoversion";
    if (0 != system(("mkdir -p '" + appdata + "'").c_str())) return false;
    FILE* f = fopen((appdata + "/options.x2").c_str(), "w");
    if (!f) return false;
    fprintf(f,
            "# $parser:xtclserver$ $class:xroot$\n"
            "new xenv GraphicsSet\n\tsel GraphicsSet\n\t.seti %d\nsel ..\n"
            "new xenv Fullscreen\n\tsel Fullscreen\n\t.seti 0\nsel ..\n",
            graphicsSet);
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
        const char* display = getenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("LD_PRELOAD", X_E2E_HOOK, 1);
        setenv("X_E2E_SCENARIO", scenario, 1);
        // Another build of the game (a copy of an earlier one, say) in its
        // place, for a before-and-after in one run.
        const char* other = getenv("X_GAMEBENCH_PROGRAM");
        const char* game = other && *other ? other : X_SOURCE_DIR "/bin/linux/scholixflorantis";
        execl(game, game, (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    // A game that hangs (at start, say) would keep the pipe open for ever.
    const char* limitText = getenv("X_GAMEBENCH_TIMEOUT");
    const int limit = limitText && atoi(limitText) > 0 ? atoi(limitText) : 600;
    std::mutex m;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!ended.wait_for(lock, std::chrono::seconds(limit), [&] { return done; })) {
            fprintf(stderr, "xgamebench: %s did not end within %d s; killed\n", scenario, limit);
            kill(pid, SIGKILL);
        }
    });
    FILE* f = fdopen(out[0], "r");
    char text[4096];
    while (f && fgets(text, sizeof(text), f)) {
        line(text, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    if (f) fclose(f);
    int status = 0;
    waitpid(pid, &status, 0);
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    ended.notify_one();
    watchdog.join();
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
                long cpuUs = 0;
                sscanf(line + 16, "%ld %ld %ld", &r.rssKb, &r.hwmKb, &cpuUs);
                r.cpuSeconds = cpuUs / 1e6;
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
    setenv("X_BENCH_SHOT", ("xgamebench-level4town-set" + std::to_string(graphicsSet)).c_str(), 1);
    RunGame(
        dir, X_SOURCE_DIR "/bench/gameframes.tcl",
        [&](const char* line, double) {
            if (0 == strncmp(line, "xgamebench-counts ", 18)) {
                sscanf(line + 18, "%ld %ld %ld", &r.drawCalls, &r.primitives, &r.fragments);
                return;
            }
            if (0 != strncmp(line, "xgamebench-frames ", 18)) return;
            char kind[16] = "";
            Times t;
            if (6 != sscanf(line + 18, "%15s %d %lf %lf %lf %lf", kind, &t.count, &t.wallMean, &t.wallP95, &t.cpuMean,
                            &t.cpuP95)) {
                return;
            }
            if (0 == strcmp(kind, "game")) r.game = t;
            if (0 == strcmp(kind, "empty")) r.empty = t;
            if (0 == strcmp(kind, "bare")) r.bare = t;
        },
        false);
    return r;
}

void PrintRatio(const char* what, const Times& t, const Times& bare, double goal)
{
    printf("  %-12s processor %7.3f ms %6.2fx, p95 %7.3f ms %6.2fx | wall %7.3f ms %6.2fx, p95 %7.3f ms %6.2fx",
           what, t.cpuMean, t.cpuMean / bare.cpuMean, t.cpuP95, t.cpuP95 / bare.cpuP95, t.wallMean,
           t.wallMean / bare.wallMean, t.wallP95, t.wallP95 / bare.wallP95);
    if (goal > 0) printf("  (goal: at most %gx in processor time)", goal);
    printf("\n");
}

void MeasureFrames(const std::string& dir, int runs, int frames, int set, double goal)
{
    graphicsSet = set;
    const std::string before = LoadAverage();
    Frames f;
    for (int i = 0; i < (runs > 1 ? runs : 1); i++) {
        const Frames r = FramesOnce(dir, frames);
        if (!r.game.Valid() || !r.empty.Valid() || !r.bare.Valid()) continue;
        f.game.KeepBest(r.game);
        f.empty.KeepBest(r.empty);
        f.bare.KeepBest(r.bare);
        f.drawCalls = r.drawCalls;
        f.primitives = r.primitives;
        f.fragments = r.fragments;
    }
    if (!f.game.Valid() || f.bare.cpuMean <= 0 || f.bare.cpuP95 <= 0) {
        printf("xgamebench: the level-4 town was not measured with graphics set %d\n", set);
        return;
    }
    const char* off = getenv("X_BENCH_OFF");
    printf("level-4 town, graphics set %d (%s), the opening view%s%s, %d frames of each kind, best of the runs; load "
           "average %s before, %s after\n",
           set, 2 == set ? "1024 x 768, shadows" : (1 == set ? "1024 x 768, no shadows" : "800 x 600, low"),
           off && *off ? " without " : "", off && *off ? off : "", f.game.count, before.c_str(), LoadAverage().c_str());
    PrintRatio("bare frame", f.bare, f.bare, 0);
    PrintRatio("empty frame", f.empty, f.bare, 1.5);
    PrintRatio("town frame", f.game, f.bare, goal);
    const int pixels = 2 == set || 1 == set ? 1024 * 768 : 800 * 600;
    printf("  a town frame: %ld draw calls, %ld primitives, %ld fragments (%.2f per pixel of the display mode)\n",
           f.drawCalls, f.primitives, f.fragments, (double)f.fragments / pixels);
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    const int frames = argc > 2 ? atoi(argv[2]) : 300;
    const char* tmp = getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/xgamebench-" + std::to_string(getpid());
    const char* display = getenv("DISPLAY");
    printf("xgamebench: %s\n", display && *display ? (std::string("X server ") + display).c_str()
                                                   : "SDL's offscreen video driver (no DISPLAY)");
    const std::string before = LoadAverage();
    Run best;
    for (int i = 0; i < runs; i++) {
        const Run r = StartOnce(dir);
        if (r.seconds >= 0 && (best.seconds < 0 || r.seconds < best.seconds)) best = r;
    }
    if (runs < 1) {
    } else if (best.seconds < 0) {
        printf("xgamebench: the game did not reach its main menu\n");
    } else {
        printf("start to the first main-menu frame, videos skipped, best of %d: %.3f s wall, %.3f s processor time; "
               "load average %s before, %s after\n",
               runs, best.seconds, best.cpuSeconds, before.c_str(), LoadAverage().c_str());
        printf("resident memory then: VmRSS %.1f MB, VmHWM %.1f MB (goal: at most 118 MB)\n", best.rssKb / 1024.0,
               best.hwmKb / 1024.0);
    }
    if (frames > 0) {
        MeasureFrames(dir, runs, frames, 2, 30);
        MeasureFrames(dir, runs, frames, 0, 15);
    }
    return 0;
}
