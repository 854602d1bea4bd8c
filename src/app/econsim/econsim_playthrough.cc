//------------------------------------------------------------------------------
//  econsim --playthrough LEVEL DAYS SAVEDAY [--reload] [--scenario FILE]
//  [--levels DIR]:
//  plays a level with its events for DAYS days as a player who answers
//  every task, and saves the game through the application server at the
//  end of day SAVEDAY ("save:" is a temporary folder, removed at the end).
//
//  At the start of each day the player's actions of the scenario file for
//  that day run (as in the scenario mode), then every building that holds
//  a task (in the town's order) is clicked as the left mouse button would
//  click it: its first task opens. The content server runs its scripted pages: a task's
//  page is answered with a failed attempt (result code 3) the first time
//  and solved (code 2) the next time. A task without a page opens the
//  event window, whose "Solve Wrong" is pressed for the first such task
//  of the game and "Solve Right" for every later one (the first wrong
//  answer is read from the events, so a loaded game answers alike). A
//  page that an event's action opens is closed with code 2 after the
//  frame, so that the game does not stay paused.
//
//  Each day prints one line: the date, the money, the renaturation
//  percentage (an event precondition), the event state text, every
//  building's tasks, the striking buildings, both lists of the message
//  archive, the first-sale text, then what was answered that day and the
//  boxes the game showed. The run ends early with "day D | end of level" once an
//  end-level event froze the score, or "day D | game over".
//
//  The save: only at a day end where the firing counter of the events has
//  just been reset, no narration plays or waits and no storage warning
//  was posted in the last 40 s of time-server time (what the saved game
//  does not keep). When SAVEDAY does not qualify the first later day that
//  does is taken; the line "saved at day D" names it. Right after the
//  save the generator is reseeded. With --reload the game is then loaded
//  through the application server into a fresh game ("reloaded at day
//  D"), the generator reseeded alike, and the run goes on; the loaded
//  game must write the very script that the saved one wrote (exit status
//  3 otherwise, the first differing line on standard error). So the day
//  lines after the save day of a run with and one without --reload, in
//  two processes, are the same: tests compare them.
//
//  The clock steps by 1/16 s from 0 (the frame step of the other modes,
//  0.1 s, is no binary fraction): every clock, day start and start time
//  is then exact in the float that the saved game keeps.
//
//  Exit status: 0; 1 when the level does not load, no day qualifies for
//  the save, the game is not saved or loaded, or it stands still; 2 on a
//  usage error; 3 when the loaded game writes another script.
//------------------------------------------------------------------------------
#include "econsim.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/buildings/building.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/renaturation.h"
#include "shell/scholixserver.h"
#include "scholixgui/xeventwindow.h"
#include "gui/xguiserver.h"
#include "koval/xkovalserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosfolders.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const unsigned kSeed = 12345;
const char* const kSaveName = "playthrough.scholixflorantis";
// A binary fraction of a second that divides the day and stays below the
// game clock's largest step (0.1 s).
const double kFrameStep = 1.0 / 16.0;
// The storage message is not repeated within this much time-server time;
// the spacing is not saved.
const double kStorageWarningSpacing = 40.0;

enum PageResult {
    PageSolved = 2,
    PageFailed = 3,
};

std::string List(const xArray<xString>& names)
{
    std::string s;
    for (int i = 0; i < names.Size(); i++) s += (i ? "," : "") + econsim::Utf8(names[i]);
    return s;
}

std::string TaskName(Building* b, const xString& task)
{
    return std::string(b->GetName()) + ":" + econsim::Utf8(task);
}

std::string FlowLine(int day, Game* game)
{
    std::string line = "day " + std::to_string(day) + " | " + econsim::DisplayDate(GameTime::Instance()->GetTimeStamp());
    line += " | money " + std::to_string(GameScore::Instance()->GetMoney());
    line += " | rena " + std::to_string(Renaturation::Instance()->GetPercentage());
    line += " | events " + econsim::Utf8(EventManager::Instance()->StateToString());
    line += " | tasks";
    for (xRoot* o = game->GetInfrastructure()->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        Building* b = static_cast<Building*>(o);
        for (int i = 0; i < b->GetNumTasks(); i++) line += " " + TaskName(b, b->GetTask(i));
    }
    line += " | strikes";
    for (xRoot* o = game->GetInfrastructure()->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        Building* b = static_cast<Building*>(o);
        if (b->StrikeActive()) line += std::string(" ") + b->GetName();
    }
    line += " | archived " + List(ArchiveManager::Instance()->GetArchivedEvents());
    line += " | incoming " + List(ArchiveManager::Instance()->GetIncomingEvents());
    line += " | sold " + econsim::Utf8(FeedbackManager::Instance()->FirstSalesToString());
    return line;
}

// The game clock's first frame takes the kernel time as its start and
// steps by the smallest step only; a frame while paused takes the start
// without moving the clock, so that every frame after it steps by a whole
// frame.
void SettleClock(Game* game)
{
    const bool paused = game->IsPaused();
    game->SetPaused(true);
    GameTime::Instance()->Trigger();
    game->SetPaused(paused);
}

// True once a task without a content page was answered wrong: the event
// window's "Solve Wrong" decides its event negative.
bool WrongAnswerGiven()
{
    EventManager* em = EventManager::Instance();
    for (int i = 0; i < em->GetNumEvents(); i++) {
        const Event& e = em->GetEvent(i);
        if ((-1 == e.GetKovalPage()) && (e.GetType() < Event::TaskableDirect) && (Event::Fired == e.GetState()) &&
            (Event::Negative == e.GetResult())) {
            return true;
        }
    }
    return false;
}

// The event window that the click opened for that building.
xEventWindow* OpenedEventWindow(Building* b)
{
    xGuiServer* gui = xGuiServer::Instance();
    xEventWindow* found = nullptr;
    for (xGuiWidget* w = gui->FindWindowByClass("xeventwindow", nullptr); w;
         w = gui->FindWindowByClass("xeventwindow", w)) {
        xEventWindow* window = static_cast<xEventWindow*>(w);
        if (window->IsShown() && !window->IsClosing() && (window->GetBuilding() == b)) found = window;
    }
    return found;
}

// One click on each building that holds a task, for each task it held
// when the day began; what was answered, each after " | ".
std::string AnswerTasks(Game* game)
{
    FeedbackManager* fm = FeedbackManager::Instance();
    xKovalServer* koval = xKovalServer::Instance();
    EventManager* em = EventManager::Instance();
    std::string answers;
    std::vector<Building*> holders;
    for (xRoot* o = game->GetInfrastructure()->GetBuildings()->GetHead(); o; o = o->GetSucc()) {
        Building* b = static_cast<Building*>(o);
        if (b->GetNumTasks() > 0) holders.push_back(b);
    }
    for (Building* b : holders) {
        std::set<std::string> clicked;
        std::set<std::string> held;
        for (int i = 0; i < b->GetNumTasks(); i++) held.insert(b->GetTask(i).Get());
        while ((b->GetNumTasks() > 0) && held.count(b->GetTask(0).Get()) && !clicked.count(b->GetTask(0).Get())) {
            const xString task = b->GetTask(0);
            clicked.insert(task.Get());
            if (!fm->TakesClicks() || !fm->PickBuilding(b)) break;
            // A task of no event (a script may add one) is a first try.
            const Event* e = em->FindEvent(task);
            const bool firstTry = !e || (0 == e->GetAttempts());
            fm->LeftClick(b);
            answers += " | " + TaskName(b, task);
            if (koval->IsPageOpen()) {
                const int code = firstTry ? PageFailed : PageSolved;
                answers += " page " + std::to_string(koval->GetOpenedPage()) + (firstTry ? " failed" : " solved");
                koval->DeliverPageResult(code);
            } else if (xEventWindow* window = OpenedEventWindow(b)) {
                if (WrongAnswerGiven()) {
                    window->SolveRight();
                    answers += " window right";
                } else {
                    window->SolveWrong();
                    answers += " window wrong";
                }
            } else {
                answers += " not opened";
                break;
            }
        }
    }
    return answers;
}

// A page that an event's action opened pauses the game until it closes.
void ClosePageOfAction(std::string& answers)
{
    xKovalServer* koval = xKovalServer::Instance();
    if (!koval->IsPageOpen()) return;
    answers += " | page " + std::to_string(koval->GetOpenedPage()) + " closed";
    koval->DeliverPageResult(PageSolved);
}

// What the saved game does not keep is as a fresh game has it.
bool MaySave()
{
    EventManager* em = EventManager::Instance();
    if (0 != em->GetMonthCounter()) return false;
    if (em->IsNarrationBusy() || (em->GetPlayer().GetNumQueuedMessages() > 0)) return false;
    const double lastWarning = FeedbackManager::Instance()->GetLastStorageWarning();
    const double now = xTimeServer::Instance()->GetTime();
    return (lastWarning < 0.0) || (now - lastWarning >= kStorageWarningSpacing);
}

// The loaded game writes the script the saved one wrote (as text, so that
// a difference can be named).
bool SavesTheSame(Game* game, const std::string& before, const std::string& after)
{
    std::string a, b;
    if (!game->Save(xString(after.c_str())) || (xOsReadResult::Ok != xOsReadFile(before.c_str(), a)) ||
        (xOsReadResult::Ok != xOsReadFile(after.c_str(), b))) {
        fprintf(stderr, "econsim: the game's script was not written\n");
        return false;
    }
    if (a == b) return true;
    size_t at = 0;
    while ((at < a.size()) && (at < b.size()) && (a[at] == b[at])) at++;
    const size_t from = a.rfind('\n', at) + 1;
    fprintf(stderr, "econsim: the loaded game writes another script from:\n  saved:  %s\n  loaded: %s\n",
            a.substr(from, a.find('\n', at) - from).c_str(), b.substr(from, b.find('\n', at) - from).c_str());
    return false;
}

bool Number(const char* text, int lo, int& out)
{
    return econsim::ParseInt(text, lo, 100000, out);
}

} // namespace

int RunPlaythroughMode(int argc, char** argv)
{
    std::string levels = "home:levels/";
    bool reload = false;
    const char* scenarioFile = nullptr;
    std::vector<const char*> args;
    for (int i = 2; i < argc; i++) {
        if (0 == strcmp(argv[i], "--reload")) reload = true;
        else if (0 == strcmp(argv[i], "--levels") && i + 1 < argc) levels = econsim::LevelsFolder(argv[++i]);
        else if (0 == strcmp(argv[i], "--scenario") && i + 1 < argc) scenarioFile = argv[++i];
        else args.push_back(argv[i]);
    }
    int days = 0, saveDay = 0;
    if (args.size() != 3 || !econsim::IsPlainLevelName(args[0]) || !Number(args[1], 1, days) ||
        !Number(args[2], 1, saveDay) || saveDay > days) {
        fprintf(stderr, "usage: econsim --playthrough LEVEL DAYS SAVEDAY [--reload] [--scenario FILE] [--levels DIR]\n");
        return 2;
    }
    econsim::Scenario scenario;
    if (scenarioFile && !scenario.Load(scenarioFile)) return 2;
    std::string tmpl;
    if (!xOsMakeTempDir("econsim-save.", tmpl)) {
        fprintf(stderr, "econsim: no temporary folder for the saved game\n");
        return 1;
    }
    econsim::Sim sim;
    const int opened = sim.Open(levels, args[0]);
    if (0 != opened) {
        xOsRemoveTree(tmpl.c_str());
        return opened;
    }
    xKernelServer* ks = sim.GetKernel();
    ks->GetFileServer()->SetAssign("save", (tmpl + "/").c_str());
    ks->GetTimeServer()->LockDeltaT(kFrameStep);
    ks->GetTimeServer()->SetTime(0.0);
    xKovalServer::Instance()->SetPageMode(xKovalServer::ScriptedPages);
    SettleClock(sim.GetGame());
    ScholixServer* app = ScholixServer::Instance();
    int status = 0;
    bool saved = false;
    for (int day = 1; day <= days && 0 == status; day++) {
        if (scenarioFile) scenario.RunDay(day);
        std::string answers = AnswerTasks(sim.GetGame());
        sim.RunDay([&answers]() { ClosePageOfAction(answers); });
        std::string line = FlowLine(day, sim.GetGame()) + answers;
        const std::string boxes = sim.TakeAnsweredBoxes();
        if (!boxes.empty()) line += " | " + boxes;
        printf("%s\n", line.c_str());
        if (sim.IsStalled()) {
            printf("day %d | the game stands still\n", day);
            status = 1;
        } else if (GameScore::Instance()->IsScoreFrozen()) {
            printf("day %d | end of level\n", day);
            break;
        } else if (sim.IsGameOver()) {
            printf("day %d | game over\n", day);
            break;
        }
        if (saved || day < saveDay || !MaySave()) continue;
        const std::string before = tmpl + "/before.txt";
        if (!sim.GetGame()->Save(xString(before.c_str())) || !app->GameSave(kSaveName)) {
            fprintf(stderr, "econsim: the game was not saved\n");
            status = 1;
            break;
        }
        saved = true;
        printf("saved at day %d\n", day);
        if (reload) {
            if (!app->GameLoad(kSaveName)) {
                fprintf(stderr, "econsim: the saved game does not load\n");
                status = 1;
                break;
            }
            sim.Reattach();
            SettleClock(sim.GetGame());
            printf("reloaded at day %d\n", day);
            if (!SavesTheSame(sim.GetGame(), before, tmpl + "/after.txt")) {
                status = 3;
                break;
            }
        }
        // The action player of a loaded game seeds from the clock.
        x_srand(kSeed);
    }
    if (0 == status && !saved && !GameScore::Instance()->IsScoreFrozen() && !sim.IsGameOver()) {
        fprintf(stderr, "econsim: no day from %d to %d could be saved\n", saveDay, days);
        status = 1;
    }
    fflush(stdout);
    sim.Close();
    xOsRemoveTree(tmpl.c_str());
    return status;
}
