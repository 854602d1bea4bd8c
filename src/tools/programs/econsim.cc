//------------------------------------------------------------------------------
//  econsim [--levels DIR] LEVEL DAYS: runs a level of the game without a window or a sound
//  device for DAYS game days and prints one line per day:
//
//      day D | display date | money M | power P/D | water P/D |
//      states build B downgrade G dumb U idle I teardown T wrecked W
//      working K | residents R | the ticker's messages of that day
//
//  (on one line; P/D: the day's production and demand). The clock runs in
//  locked steps, so the same run prints the same. It is the tool for
//  tuning levels and for watching the daily economy.
//
//  LEVEL is the name of a file in the levels folder ("levels:", the home
//  folder's "levels/" unless --levels names another folder, as tests do
//  for their fixture levels); a name with "/", ":" or "..", or one that
//  names no file, is refused. Exit
//  status: 0 after the last day, 1 when the level does not load, 2 on a
//  usage error. Texts are written in UTF-8; the log goes to standard
//  error.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include "base/xloghandler.h"
#include "base/xcodepage.h"
#include "script/xscriptpackage.h"
#include "variable/xvariablepackage.h"
#include "misc/xmiscpackage.h"
#include "locale/xlocalepackage.h"
#include "locale/xlocaleserver.h"
#include "file/xfilepackage.h"
#include "gui/xguipackage.h"
#include "gameutil/gameutilpackage.h"
#include "gameutil/audioplayer.h"
#include "koval/xkovalpackage.h"
#include "scholix/scholixpackage.h"
#include "scholix/game.h"
#include "scholix/headless.h"
#include "scholix/scholixserver.h"
#include "scholix/gametime.h"
#include "scholix/gamemaster.h"
#include "scholix/gamescore.h"
#include "scholix/infrastructure.h"
#include "scholix/structure.h"
#include "scholix/structureregistry.h"
#include "scholix/residence.h"
#include "scholix/product.h"
#include "scholix/ticker.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The log of the engine goes to standard error, so that standard output
// holds the days only.
class StderrLog : public xLogHandler {
public:
    void Print(const char* fmt, va_list args) override { vfprintf(stderr, fmt, args); }
    void Message(const char* fmt, va_list args) override { vfprintf(stderr, fmt, args); }
    void Error(const char* fmt, va_list args) override { vfprintf(stderr, fmt, args); }
};

// A step of the clock: the game time advances at most 0.1 s per frame.
const double kFrameStep = 0.1;
const int kMaxDays = 1000000;

// A plain file name: no folder, no assign, nothing that climbs.
bool IsPlainLevelName(const char* name)
{
    return (0 != *name) && !strchr(name, '/') && !strchr(name, '\\') && !strchr(name, ':') && !strstr(name, "..");
}

bool ParseDays(const char* text, int& days)
{
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if ((end == text) || (0 != *end) || (v < 1) || (v > kMaxDays)) return false;
    days = (int)v;
    return true;
}

std::string Utf8(const xString& s)
{
    return x_cp1252toutf8(s.Get());
}

// The ticker's messages posted since the last call: messages wait with an
// expiry time (the post time plus the display time) while no view shows
// them, and the clock never stands still between two posts of different
// frames.
class TickerReader {
public:
    std::string NewMessages()
    {
        std::string text;
        if (!Ticker::HasInstance()) return text;
        Ticker* ticker = Ticker::Instance();
        double newest = this->seen;
        for (int i = 0; i < ticker->GetNumWaitingMessages(); i++) {
            const Ticker::Line& line = ticker->GetWaitingMessage(i);
            if (line.expiry <= this->seen) continue;
            text += " | " + Utf8(line.text);
            if (line.expiry > newest) newest = line.expiry;
        }
        this->seen = newest;
        return text;
    }

private:
    double seen = -1.0;
};

void PrintDay(int day, Infrastructure* infra, TickerReader& ticker)
{
    GameTime* time = GameTime::Instance();
    GameMaster* gm = GameMaster::Instance();
    StructureRegistry* registry = infra->GetStructureRegistry();
    const int power = Product::StringToType("Strom");
    const int water = Product::StringToType("Wasser");
    std::string line = "day " + std::to_string(day) + " | " +
                       Utf8(GameTime::TimeStampToString(gm->InternalToDisplayDate(time->GetTimeStamp())));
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
    line += ticker.NewMessages();
    printf("%s\n", line.c_str());
}

void Frame(xKernelServer* ks, Game* game)
{
    ks->GetTimeServer()->Trigger();
    ks->Trigger();
    game->Trigger();
    AudioPlayer::Instance()->Trigger();
}

}

// econsim_events.cc
int RunEventsMode(int argc, char** argv);

int main(int argc, char** argv)
{
    if ((argc >= 2) && (0 == strcmp(argv[1], "--events"))) return RunEventsMode(argc, argv);
    std::string levelsFolder = "home:levels/";
    if ((argc == 5) && (0 == strcmp(argv[1], "--levels"))) {
        levelsFolder = argv[2];
        if (levelsFolder.empty()) {
            fprintf(stderr, "econsim: --levels needs a folder\n");
            return 2;
        }
        if ('/' != levelsFolder.back()) levelsFolder += "/";
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: econsim [--levels DIR] LEVEL DAYS\n");
        return 2;
    }
    const char* level = argv[1];
    int days = 0;
    if (!IsPlainLevelName(level)) {
        fprintf(stderr, "econsim: refused level name '%s': give the name of a file in the levels folder\n", level);
        return 2;
    }
    if (!ParseDays(argv[2], days)) {
        fprintf(stderr, "econsim: DAYS must be a whole number from 1 to %d, not '%s'\n", kMaxDays, argv[2]);
        return 2;
    }

    StderrLog log;
    xKernelServer* ks = new xKernelServer;
    ks->SetLogHandler(&log);
    ks->AddPackage(x_addscriptpackage);
    ks->AddPackage(x_addvariablepackage);
    ks->AddPackage(x_addmiscpackage);
    ks->AddPackage(x_addlocalepackage);
    ks->AddPackage(x_addfilepackage);
    ks->AddPackage(x_addguipackage);
    ks->AddPackage(x_addgameutilpackage);
    ks->AddPackage(x_addkovalpackage);
    ks->AddPackage(x_addscholixpackage);

    xFileServer2* fs = ks->GetFileServer();
    fs->SetAssign("data", "home:data/");
    fs->SetAssign("levels", levelsFolder.c_str());
    const std::string path = std::string("levels:") + level;
    if (!fs->FileExists(path.c_str())) {
        fprintf(stderr, "econsim: there is no level '%s' in the levels folder\n", level);
        delete ks;
        return 2;
    }

    x_assert(ks->NewTyped("xtclserver", "/sys/servers/script"));
    xLocaleServer* locale = static_cast<xLocaleServer*>(ks->NewTyped("xlocaleserver", "/sys/servers/locale"));
    x_assert(locale && locale->Open());
    locale->AddLocaleTable("data:tables/locale.xml");
    ScholixServer* app = x_headlessstartup(ks);
    ks->GetTimeServer()->LockDeltaT(kFrameStep);

    if (!app->LevelLoad(level)) {
        fprintf(stderr, "econsim: the level '%s' does not load (see the log above)\n", level);
        delete ks;
        return 1;
    }
    Game* game = Game::Instance();

    Infrastructure* infra = game->GetInfrastructure();
    TickerReader ticker;
    GameTime* time = GameTime::Instance();
    for (int day = 1; day <= days; day++) {
        const int dayCount = time->GetTimeStamp().GetDayCount();
        while (time->GetTimeStamp().GetDayCount() == dayCount) Frame(ks, game);
        PrintDay(day, infra, ticker);
    }
    fflush(stdout);

    game->Close();
    delete ks;
    return 0;
}
