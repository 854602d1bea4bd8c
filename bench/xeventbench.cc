//------------------------------------------------------------------------------
//  xeventbench [ROWS [FRAMES [RUNS]]]: what a long event table costs a game,
//  against a plain table of as many rows, measured in the same run (a
//  benchmark, not a test: it prints figures and never fails on them).
//
//  Each table holds ROWS Direkt events and the level's end (see
//  tests/support/xtesteventtables.h): a chain, each event waiting for the
//  one before, or plain rows that wait for nothing but money no town holds.
//  A third, plain table of ROWS / 10 rows shows how the start grows with
//  the rows. The game runs headless, as econsim runs it, on the shipped
//  level "testlevel_0" and the shipped data but for the event table and
//  task sets (a folder of links, removed at the end):
//  - the start: the level's load, the event table read from its file;
//  - a frame: the game's frame and the control bar's line of what the
//    level's end waits for, which walks the events back from the end;
//  - an interval: the monthly test of every waiting event.
//  Figures are processor milliseconds (wall time in brackets), each the
//  best of RUNS runs; every run is a process of its own, so that each start
//  reads its table afresh. Defaults: 10,000 rows, 50 frames, 3 runs.
//------------------------------------------------------------------------------
#include "benchgame.h"
#include "base/xloghandler.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/game.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "shell/scholixserver.h"
#include "support/xtesteventtables.h"
#include "xml/xxmlspreadsheet.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#ifndef X_HOME_DIR
#error "X_HOME_DIR names the game's home folder"
#endif

namespace {

const char* const kLevel = "testlevel_0";

class QuietLog : public xLogHandler {
public:
    void Print(const char*, va_list) override {}
    void Message(const char*, va_list) override {}
};

// Processor and wall seconds.
struct Clock {
    double cpu = 0.0, wall = 0.0;
    static Clock Now()
    {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        Clock c;
        c.cpu = double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
        c.wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        return c;
    }
    Clock operator-(const Clock& o) const
    {
        Clock c;
        c.cpu = cpu - o.cpu;
        c.wall = wall - o.wall;
        return c;
    }
    Clock Per(int n) const
    {
        Clock c;
        c.cpu = cpu / n;
        c.wall = wall / n;
        return c;
    }
};

struct Figures {
    bool ok = false;
    Clock start, frame, interval;
    void KeepBest(const Figures& o)
    {
        if (!o.ok) return;
        if (!ok) {
            *this = o;
            return;
        }
        for (auto pair : {std::make_pair(&start, &o.start), std::make_pair(&frame, &o.frame),
                          std::make_pair(&interval, &o.interval)}) {
            pair.first->cpu = std::min(pair.first->cpu, pair.second->cpu);
            pair.first->wall = std::min(pair.first->wall, pair.second->wall);
        }
    }
};

// One run in this process, over the data folder: the start, the frames and
// the intervals. Ends the program when the level does not load.
Figures Measure(const std::string& dataFolder, int frames)
{
    QuietLog quiet;
    xKernelServer* ks = new xKernelServer;
    ks->SetLogHandler(&quiet);
    ScholixServer* app = BenchStartApp(ks, dataFolder);
    xGuiServer* gui = static_cast<xGuiServer*>(ks->NewTyped("xguiserver", "/sys/servers/gui"));
    gui->Open();
    ks->New("xguiwindow", "/res/gui/root");
    gui->SetRootWindow("root");

    Figures f;
    const Clock t0 = Clock::Now();
    if (!app->LevelLoad(kLevel)) {
        fprintf(stderr, "xeventbench: the level '%s' does not load over %s\n", kLevel, dataFolder.c_str());
        _exit(1);
    }
    f.start = Clock::Now() - t0;
    Game* game = Game::Instance();
    EventManager* em = EventManager::Instance();

    const Clock t1 = Clock::Now();
    for (int i = 0; i < frames; i++) {
        ks->GetTimeServer()->Trigger();
        ks->Trigger();
        game->Trigger();
        gui->Trigger();
        // What the control bar shows at every frame.
        xScholixControlMenu::LevelEndLine();
    }
    f.frame = (Clock::Now() - t1).Per(frames);

    const int intervals = 5;
    const int months = GameMaster::Instance()->GetEventFireIntervall();
    const Clock t2 = Clock::Now();
    for (int i = 0; i < intervals * months; i++) em->OnNewMonth(i);
    f.interval = (Clock::Now() - t2).Per(intervals);
    f.ok = true;
    return f;
}

// The best figures of `runs` runs, each in a child process.
Figures Best(const std::string& dataFolder, int frames, int runs)
{
    Figures best;
    for (int r = 0; r < runs; r++) {
        int fds[2];
        if (0 != pipe(fds)) {
            perror("xeventbench: pipe");
            exit(1);
        }
        fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) {
            perror("xeventbench: fork");
            exit(1);
        }
        if (0 == pid) {
            close(fds[0]);
            const Figures f = Measure(dataFolder, frames);
            const bool written = sizeof(f) == write(fds[1], &f, sizeof(f));
            _exit(written ? 0 : 1);
        }
        close(fds[1]);
        Figures f;
        const bool read = sizeof(f) == ::read(fds[0], &f, sizeof(f));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (read && WIFEXITED(status) && 0 == WEXITSTATUS(status)) best.KeepBest(f);
    }
    return best;
}

void PrintRow(const char* what, const Clock& chain, const Clock& plain)
{
    printf("  %-9s chain %9.3f ms (%9.3f)   plain %9.3f ms (%9.3f)   chain/plain %6.2f\n", what, 1e3 * chain.cpu,
           1e3 * chain.wall, 1e3 * plain.cpu, 1e3 * plain.wall, plain.cpu > 0.0 ? chain.cpu / plain.cpu : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? atoi(argv[1]) : 10000;
    const int frames = argc > 2 ? atoi(argv[2]) : 50;
    const int runs = argc > 3 ? atoi(argv[3]) : 3;
    // The events and the end: as many rows of 24 columns, and the title,
    // as a workbook holds.
    const int most = xXmlSpreadSheet::MaxCells / 24 - 2;
    if (argc > 4 || rows < 10 || rows > most || frames < 1 || runs < 1) {
        fprintf(stderr, "usage: xeventbench [ROWS (10-%d) [FRAMES [RUNS]]]\n", most);
        return 2;
    }
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/xeventbench.XXXXXX";
    if (!mkdtemp(&tmpl[0])) {
        perror("xeventbench: mkdtemp");
        return 1;
    }
    const std::string folder = tmpl;
    struct Table {
        const char* name;
        int rows;
        bool chained;
    } tables[] = {{"chain", rows, true}, {"plain", rows, false}, {"tenth", rows / 10, false}};
    Figures figures[3];
    int code = 0;
    for (int i = 0; i < 3 && 0 == code; i++) {
        const std::string data = folder + "/" + tables[i].name;
        std::string error;
        if (!xtest::MakeEventDataFolder(data, X_HOME_DIR "/data", xtest::LongEventTable(tables[i].rows, tables[i].chained),
                                        error)) {
            fprintf(stderr, "xeventbench: %s\n", error.c_str());
            code = 1;
            break;
        }
        figures[i] = Best(data, frames, runs);
        if (!figures[i].ok) code = 1;
    }
    // Links only: the shipped folders stay.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (0 != code) {
        fprintf(stderr, "xeventbench: a run failed\n");
        return code;
    }

    printf("xeventbench: level %s, %d rows, processor time (wall time), best of %d runs\n", kLevel, rows, runs);
    PrintRow("start", figures[0].start, figures[1].start);
    PrintRow("frame", figures[0].frame, figures[1].frame);
    PrintRow("interval", figures[0].interval, figures[1].interval);
    printf("  start of %d plain rows against %d: %.2f (about 10 when the start grows in step with the rows, about "
           "100 with their square)\n",
           rows, rows / 10, figures[2].start.cpu > 0.0 ? figures[1].start.cpu / figures[2].start.cpu : 0.0);
    return 0;
}
