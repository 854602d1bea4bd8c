//------------------------------------------------------------------------------
//  xgamebench: the game program's start (a benchmark, not a test; it never
//  fails). Runs bin/linux/scholixflorantis five times on the offscreen
//  video driver and OpenAL's null output, with a fresh home each time and
//  the end-to-end hook skipping the videos as a key would, and prints the
//  best run's seconds from exec to the first presented main-menu frame and
//  the resident memory then (VmRSS, VmHWM; the hook's own interpreter is
//  included).
//    xgamebench [RUNS]
//------------------------------------------------------------------------------
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

Run StartOnce(const std::string& dir)
{
    Run r;
    const std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "/run' && chmod 700 '" + dir + "/run'";
    if (0 != system(cmd.c_str())) return r;
    int out[2];
    if (0 != pipe(out)) return r;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (0 == pid) {
        dup2(out[1], 1);
        close(out[0]);
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (dir + "/docs").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("LD_PRELOAD", X_E2E_HOOK, 1);
        setenv("X_E2E_SCENARIO", X_SOURCE_DIR "/tests/e2e/benchstart.tcl", 1);
        const char* game = X_SOURCE_DIR "/bin/linux/scholixflorantis";
        execl(game, game, (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[4096];
    while (f && fgets(line, sizeof(line), f)) {
        if (0 == strncmp(line, "xgamebench-menu ", 16)) {
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            sscanf(line + 16, "%ld %ld", &r.rssKb, &r.hwmKb);
        }
    }
    if (f) fclose(f);
    int status = 0;
    waitpid(pid, &status, 0);
    system(("rm -rf '" + dir + "'").c_str());
    return r;
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    const char* tmp = getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/xgamebench-" + std::to_string(getpid());
    Run best;
    for (int i = 0; i < runs; i++) {
        const Run r = StartOnce(dir);
        if (r.seconds >= 0 && (best.seconds < 0 || r.seconds < best.seconds)) best = r;
    }
    if (best.seconds < 0) {
        printf("xgamebench: the game did not reach its main menu\n");
        return 0;
    }
    printf("start to the first main-menu frame: %.3f s (goal: under 0.4 s)\n", best.seconds);
    printf("resident memory then: VmRSS %.1f MB, VmHWM %.1f MB (goal: under 118 MB)\n", best.rssKb / 1024.0,
           best.hwmKb / 1024.0);
    printf("frames of a level-4 town against a bare frame: not measured yet (goal: at most 15x)\n");
    return 0;
}
