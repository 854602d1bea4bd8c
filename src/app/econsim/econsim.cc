//------------------------------------------------------------------------------
//  econsim [--levels DIR] [--yearly] [--scenario FILE] [--eventlog]
//  [--forcetaskset N] LEVEL DAYS: runs a
//  level of the game without a window or a sound device for DAYS game days
//  and prints one line per day:
//
//      day D | display date | money M | power P/D | water P/D |
//      states build B downgrade G dumb U idle I teardown T wrecked W
//      working K | residents R | the ticker's messages of that day |
//      box: the text of each warning box of that day (OK)
//
//  (on one line; P/D: the day's production and demand). A warning box is
//  answered with OK at once, as a player would; when the game is over (the
//  last game year passed, or the third loss warning answered) the line
//  "day D | game over" ends the run. The clock runs in
//  locked steps, so the same run prints the same. It is the tool for
//  tuning levels and for watching the daily economy.
//
//  --yearly prints a block for each stored statistic snapshot instead of
//  the days (econsim_yearly.cc); --scenario FILE runs the player's actions
//  of a file on their days (econsim_scenario.cc); --eventlog the life of the
//  level's events (econsim_eventlog.cc). --forcetaskset N plays the level's
//  select task set N (from 1) as the game's option does; without it one is
//  drawn. "econsim --bench" times the daily economy of generated towns
//  (econsim_bench.cc); "econsim --events" prints the level's event table
//  (econsim_events.cc).
//
//  LEVEL is the name of a file in the levels folder ("levels:", the home
//  folder's "levels/" unless --levels names another folder, as tests do
//  for their fixture levels); a name with "/", ":" or "..", or one that
//  names no file, is refused. Exit
//  status: 0 after the last day, 1 when the level does not load or the game
//  stands still (a day did not end within a million frames), 2 on a
//  usage error. Texts are written in UTF-8; the log goes to standard
//  error.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "base/xloghandler.h"
#include "base/xcodepage.h"
#include "locale/xlocaleserver.h"
#include "gui/xguiserver.h"
#include "gameutil/audioplayer.h"
#include "scholix/flow/game.h"
#include "video/xvideoserver.h"
#include "gui/xguimessagebox.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/eventmanager.h"
#include "app/headless.h"
#include "app/packages.h"
#include "shell/scholixserver.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/residence.h"
#include "scholix/economy/product.h"
#include "scholix/economy/ticker.h"
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "econsim.h"

using econsim::Utf8;

namespace {

// A step of the clock: the game time advances at most 0.1 s per frame.
const double kFrameStep = 0.1;
const int kMaxDays = 1000000;
// The bench towns are made of neighbourhoods of this many buildings.
const int kBenchBlock = 20;

bool ParseDays(const char* text, int& days)
{
    return econsim::ParseInt(text, 1, kMaxDays, days);
}

// The ticker's messages posted since the last call, each after " | ".
std::string NewMessages(econsim::TickerReader& ticker)
{
    std::string text;
    ticker.ForEachNew([&text](int, const xString& line) { text += " | " + Utf8(line); });
    return text;
}

void PrintDay(int day, Infrastructure* infra, econsim::TickerReader& ticker, const std::string& boxes)
{
    GameTime* time = GameTime::Instance();
    StructureRegistry* registry = infra->GetStructureRegistry();
    const int power = Product::StringToType("Strom");
    const int water = Product::StringToType("Wasser");
    std::string line = "day " + std::to_string(day) + " | " + econsim::DisplayDate(time->GetTimeStamp());
    line += " | money " + std::to_string(GameScore::Instance()->GetMoney());
    line += " | power " + std::to_string(infra->GetDailyProduction(power)) + "/" +
            std::to_string(infra->GetDailyDemand(power));
    line += " | water " + std::to_string(infra->GetDailyProduction(water)) + "/" +
            std::to_string(infra->GetDailyDemand(water));
    line += " | states";
    for (int s = Structure::Unplaced + 1; s <= Structure::Working; s++) {
        line += std::string(" ") + Structure::StateToString(s) + " " +
                std::to_string(registry->CountBuildingsByState(s));
    }
    int residents = 0;
    xClass* residenceClass = xKernelServer::Instance()->FindClass("residence");
    for (int i = 0; i < registry->CountBuildingsByClass(residenceClass); i++) {
        residents += static_cast<Residence*>(registry->GetBuildingByClass(residenceClass, i))->GetResidentCount();
    }
    line += " | residents " + std::to_string(residents);
    line += NewMessages(ticker);
    if (!boxes.empty()) line += " | " + boxes;
    printf("%s\n", line.c_str());
}

econsim::StderrLog stderrLog;

}

//------------------------------------------------------------------------------
//  what the modes share

void econsim::StderrLog::Print(const char* fmt, va_list args)
{
    vfprintf(stderr, fmt, args);
}

void econsim::StderrLog::Message(const char* fmt, va_list args)
{
    vfprintf(stderr, fmt, args);
}

void econsim::StderrLog::Error(const char* fmt, va_list args)
{
    vfprintf(stderr, fmt, args);
}

bool econsim::IsPlainLevelName(const char* name)
{
    return (0 != *name) && !strchr(name, '/') && !strchr(name, '\\') && !strchr(name, ':') && !strstr(name, "..");
}

std::string econsim::LevelsFolder(const char* dir)
{
    std::string folder(dir);
    if (folder.empty() || ('/' != folder.back())) folder += "/";
    return folder;
}

bool econsim::ParseInt(const std::string& s, long low, long high, int& v)
{
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long x = strtol(s.c_str(), &end, 10);
    if ((0 != errno) || (0 != *end) || (x < low) || (x > high)) return false;
    v = (int)x;
    return true;
}

bool econsim::ParseTaskSet(const char* text, int& n)
{
    return ParseInt(text, 0, 1000, n);
}

xKernelServer* econsim::NewKernel(xLogHandler* log, const std::string& levelsFolder, const char* level,
                                  int forcedTaskSet)
{
    xKernelServer* ks = new xKernelServer;
    ks->SetLogHandler(log);
    x_addpackages(ks);

    // The archive file server, as in the game: saved games are archives.
    ks->ReplaceFileServer("xxpkfileserver");
    xFileServer2* fs = ks->GetFileServer();
    fs->SetAssign("data", "home:data/");
    fs->SetAssign("levels", levelsFolder.c_str());
    const std::string path = std::string("levels:") + level;
    if (!fs->FileExists(path.c_str())) {
        fprintf(stderr, "econsim: there is no level '%s' in the levels folder\n", level);
        delete ks;
        return nullptr;
    }

    x_assert(ks->NewTyped("xtclserver", "/sys/servers/script"));
    xLocaleServer* locale = static_cast<xLocaleServer*>(ks->NewTyped("xlocaleserver", "/sys/servers/locale"));
    x_assert(locale && locale->Open());
    locale->AddLocaleTable("data:tables/locale.xml");
    // The game lives below the application server and asks it for the
    // forced task set.
    ScholixServer* app = x_headlessstartup(ks);
    app->SetForcedSelectTaskSet(forcedTaskSet);
    // Without a forced set the game draws one seeded by the time of day;
    // a fixed seed keeps the same run printing the same.
    EventManager::SetSeedClock(econsim::FixedSeedClock);
    return ks;
}

// Messages wait with an expiry time (the post time plus the display time)
// while no view shows them, and the clock never stands still between two
// posts of different frames: a message is new when it expires later than
// every message seen before.
void econsim::TickerReader::ForEachNew(const std::function<void(int type, const xString& text)>& f)
{
    if (!Ticker::HasInstance()) return;
    Ticker* ticker = Ticker::Instance();
    double newest = this->seen;
    for (int i = 0; i < ticker->GetNumWaitingMessages(); i++) {
        const Ticker::Line& line = ticker->GetWaitingMessage(i);
        if (line.expiry <= this->seen) continue;
        f(line.type, line.text);
        if (line.expiry > newest) newest = line.expiry;
    }
    this->seen = newest;
}

unsigned econsim::FixedSeedClock()
{
    return 0;
}

std::string econsim::Utf8(const xString& s)
{
    return x_cp1252toutf8(s.Get());
}

std::string econsim::Utf8(const std::string& s)
{
    return x_cp1252toutf8(s.c_str());
}

std::string econsim::DisplayDate(const GameTimeStamp& internal)
{
    return Utf8(GameTime::TimeStampToString(GameMaster::Instance()->InternalToDisplayDate(internal)));
}

econsim::Sim::~Sim()
{
    this->Close();
}

int econsim::Sim::Open(const std::string& levelsFolder, const char* level)
{
    x_assert(!this->ks);
    xKernelServer* ks = NewKernel(&stderrLog, levelsFolder, level, this->forcedTaskSet);
    if (!ks) return 2;
    this->ks = ks;
    ScholixServer* app = ScholixServer::Instance();
    // Locked steps from 0: locking keeps the time already passed, which is
    // real time and would differ from run to run.
    ks->GetTimeServer()->LockDeltaT(kFrameStep);
    ks->GetTimeServer()->SetTime(0.0);
    // A GUI without a display, so that the game's warning boxes open and
    // can be answered.
    xGuiServer* gui = static_cast<xGuiServer*>(ks->NewTyped("xguiserver", "/sys/servers/gui"));
    x_assert(gui && gui->Open());
    x_assert(ks->New("xguiwindow", "/res/gui/root"));
    gui->SetRootWindow("root");

    const bool loaded = app->LevelLoad(level);
    this->game = loaded ? Game::Instance() : nullptr;
    if (!loaded) {
        fprintf(stderr, "econsim: the level '%s' does not load (see the log above)\n", level);
        this->Close();
        return 1;
    }
    return 0;
}

void econsim::Sim::Close()
{
    // A load that failed put the running game back as a new object, so
    // the game is looked up again; a saved game that failed its load left
    // no game open.
    if (this->ks && Game::HasInstance()) {
        Game* current = Game::Instance();
        if (current->IsOpen()) current->Close();
    }
    this->game = nullptr;
    delete this->ks;
    this->ks = nullptr;
}

void econsim::Sim::Reattach()
{
    this->game = Game::Instance();
}

Infrastructure* econsim::Sim::GetInfrastructure() const
{
    return this->game->GetInfrastructure();
}

void econsim::Sim::Frame()
{
    this->ks->GetTimeServer()->Trigger();
    this->ks->Trigger();
    this->game->Trigger();
    AudioPlayer::Instance()->Trigger();
    // No video is decoded here: the server ends a started one at once.
    if (xVideoServer::HasInstance()) xVideoServer::Instance()->Trigger();
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->Trigger();
    this->AnswerWarningBox();
}

void econsim::Sim::AnswerWarningBox()
{
    // Every box the game opened (loss warnings, the end of a level), in
    // window order.
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->IsOpen()) return;
    xGuiServer* gui = xGuiServer::Instance();
    for (xGuiWidget* w = gui->FindWindowByClass("xguimessagebox", nullptr); w;
         w = gui->FindWindowByClass("xguimessagebox", w)) {
        xGuiMessageBox* box = static_cast<xGuiMessageBox*>(w);
        if (box->IsClosing() || !box->IsShown()) continue;
        if (!this->answeredBoxes.empty()) this->answeredBoxes += " | ";
        this->answeredBoxes += "box: " + Utf8(xString(box->GetMessageText())) + " (OK)";
        box->PressOk();
    }
}

std::string econsim::Sim::TakeAnsweredBoxes()
{
    std::string result;
    result.swap(this->answeredBoxes);
    return result;
}

bool econsim::Sim::IsGameOver() const
{
    return FeedbackManager::HasInstance() && FeedbackManager::Instance()->IsGameOver();
}

void econsim::Sim::RunDay(const std::function<void()>& afterFrame)
{
    GameTime* time = GameTime::Instance();
    const int dayCount = time->GetTimeStamp().GetDayCount();
    // A game that stays paused (a window nobody answers) would hold the
    // run for ever; a day is far shorter than this many frames.
    const int kMaxFramesPerDay = 1000000;
    if (this->stalled) return;
    for (int frames = 0; time->GetTimeStamp().GetDayCount() == dayCount; frames++) {
        if (frames == kMaxFramesPerDay) {
            this->stalled = true;
            return;
        }
        this->Frame();
        if (afterFrame) afterFrame();
    }
}

int main(int argc, char** argv)
{
    if ((argc >= 2) && (0 == strcmp(argv[1], "--events"))) return RunEventsMode(argc, argv);
    if ((argc >= 2) && (0 == strcmp(argv[1], "--playthrough"))) return RunPlaythroughMode(argc, argv);
    std::string levelsFolder = "home:levels/";
    bool yearly = false;
    const char* scenarioFile = nullptr;
    bool bench = false;
    bool events = false;
    int forcedTaskSet = -1;
    std::vector<const char*> args;
    for (int i = 1; i < argc; i++) {
        const bool hasValue = (i + 1 < argc);
        if (0 == strcmp(argv[i], "--levels") && hasValue) {
            if (!argv[++i][0]) {
                fprintf(stderr, "econsim: --levels needs a folder\n");
                return 2;
            }
            levelsFolder = econsim::LevelsFolder(argv[i]);
        } else if (0 == strcmp(argv[i], "--scenario") && hasValue) {
            scenarioFile = argv[++i];
        } else if (0 == strcmp(argv[i], "--yearly")) {
            yearly = true;
        } else if (0 == strcmp(argv[i], "--bench")) {
            bench = true;
        } else if (0 == strcmp(argv[i], "--eventlog")) {
            events = true;
        } else if (0 == strcmp(argv[i], "--forcetaskset") && hasValue) {
            if (!econsim::ParseTaskSet(argv[++i], forcedTaskSet)) {
                fprintf(stderr, "econsim: --forcetaskset takes a number from 0, not '%s'\n", argv[i]);
                return 2;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    if (bench) {
        // Town sizes, or none for the usual three.
        std::vector<int> sizes;
        bool sized = (argc - 2 == (int)args.size());
        for (const char* a : args) {
            int n = 0;
            sized = sized && econsim::ParseInt(a, kBenchBlock, 20000, n) && (0 == n % kBenchBlock);
            sizes.push_back(n);
        }
        if (sized) return econsim::RunBench(sizes);
    }
    bool unknownOption = false;
    for (const char* a : args) unknownOption = unknownOption || (0 == strncmp(a, "--", 2));
    if (bench || unknownOption || (args.size() != 2)) {
        fprintf(stderr, "usage: econsim [--levels DIR] [--yearly] [--scenario FILE] [--eventlog] [--forcetaskset N]\n"
                        "               LEVEL DAYS\n"
                        "       econsim --bench [SIZE...]\n"
                        "       econsim --events LEVEL [--forcetaskset N]\n");
        return 2;
    }
    const char* level = args[0];
    int days = 0;
    if (!econsim::IsPlainLevelName(level)) {
        fprintf(stderr, "econsim: refused level name '%s': give the name of a file in the levels folder\n", level);
        return 2;
    }
    if (!ParseDays(args[1], days)) {
        fprintf(stderr, "econsim: DAYS must be a whole number from 1 to %d, not '%s'\n", kMaxDays, args[1]);
        return 2;
    }

    econsim::Scenario scenario;
    if (scenarioFile && !scenario.Load(scenarioFile)) return 2;

    econsim::Sim sim;
    sim.SetForcedTaskSet(forcedTaskSet);
    const int opened = sim.Open(levelsFolder, level);
    if (0 != opened) return opened;

    Infrastructure* infra = sim.GetInfrastructure();
    econsim::TickerReader ticker;
    econsim::YearlyDump yearlyDump;
    econsim::EventLog eventLog;
    for (int day = 1; day <= days; day++) {
        if (scenarioFile) scenario.RunDay(day);
        if (events) {
            sim.RunDay([&eventLog, day]() { eventLog.Observe(day); });
        } else if (yearly) {
            sim.RunDay([&yearlyDump]() { yearlyDump.PrintNewSnapshots(); });
        } else {
            sim.RunDay();
            PrintDay(day, infra, ticker, sim.TakeAnsweredBoxes());
        }
        if (sim.IsStalled()) {
            printf("day %d | the game stands still\n", day);
            fflush(stdout);
            return 1;
        }
        if (sim.IsGameOver()) {
            printf("day %d | game over\n", day);
            break;
        }
    }
    fflush(stdout);
    sim.Close();
    return 0;
}
