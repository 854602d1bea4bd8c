//------------------------------------------------------------------------------
//  GameState script commands: the lines of level files and saved games.
//
//  A level file is outside input: every handler checks its arguments and
//  the open game first and refuses the line, changing nothing, where the
//  managers' own operations would assert. The commands that make or change
//  structures are the infrastructure's commands of the same prototype and
//  code, run on the infrastructure with the same arguments.
//------------------------------------------------------------------------------
#include "scholix/flow/gamestate.h"
#include "scholix/flow/game.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/population.h"
#include "scholix/economy/product.h"
#include "scholix/network/structurefactory.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/flow/archivemanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "scholix/buildings/building.h"
#include "scholix/world/terrain.h"
#include "gameutil/preferences.h"
#include "tools/infrastructurecmd.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"
#include <cfloat>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

static const int kMaxYear = GameTimeStamp::MaxYear;
// The latest clock a line may set: the latest the game runs to.
static const double kMaxClock = GameTime::MaxClock;
static const int kMaxDailyFigure = Infrastructure::MaxDailyFigure;

static GameState* Self(void* o)
{
    return static_cast<GameState*>(static_cast<xRoot*>(o));
}

// The manager, else the line is refused naming it.
template <class T> static T* Need(xCmd* cmd, T* manager, const char* what)
{
    if (!manager) cmd->Fail("no game is open: there is no %s", what);
    return manager;
}

static void ToInfrastructure(void* o, xCmd* cmd)
{
    x_infrastructurecmd(Self(o)->FindInfrastructure(), cmd);
}

// The level file name, the structures and their state.
static void n_infrastructure(void* o, xCmd* cmd)
{
    ToInfrastructure(o, cmd);
}

//------------------------------------------------------------------------------
//  terrain

// A level or saved game loads confined to the game-state object, while the
// terrain it opens is a file of its own that builds the terrain below the
// infrastructure. The infrastructure runs only a file of class "terrain"
// below "levels:", and runs it confined to the terrain it builds (under
// the same load limits), so the level's confinement is set aside for the
// opening only and stands again after it. Nothing in the opening can
// delete the object being loaded; should it be gone all the same, no line
// after it may run unconfined: fatal.
class LiftConfinement {
public:
    LiftConfinement()
    {
        xKernelServer* ks = xKernelServer::Instance();
        while (ks->IsConfined()) {
            this->roots.emplace_back(ks->GetConfinementRoot(), ks->IsConfinementRootAnyClass());
            ks->PopConfinement();
        }
    }
    ~LiftConfinement()
    {
        xKernelServer* ks = xKernelServer::Instance();
        for (auto it = this->roots.rbegin(); it != this->roots.rend(); ++it) {
            if (!it->first.isvalid()) x_error("GameState: the object being loaded was deleted while opening!\n");
            ks->PushConfinement(it->first.get_unsafe(), it->second);
        }
    }

private:
    std::deque<std::pair<xRef<xRoot>, bool>> roots;
};

static void n_open(void* o, xCmd* cmd)
{
    xKernelServer* ks = xKernelServer::Instance();
    if (ks->IsConfined() && !ks->GetConfinementRoot()) {
        cmd->Fail("the object being loaded is gone");
        return;
    }
    LiftConfinement lift;
    ToInfrastructure(o, cmd);
}

//------------------------------------------------------------------------------
//  game master, score, clock

static void n_setcheated(void* o, xCmd* cmd)
{
    bool b = cmd->In()->GetB();
    GameMaster* gm = Need(cmd, Self(o)->FindGameMaster(), "game master");
    if (!gm) return;
    // Modified data files keep the game marked whatever the line says.
    gm->SetCheated(b);
}

static void n_lookat(void* o, xCmd* cmd)
{
    float x = cmd->In()->GetF();
    float y = cmd->In()->GetF();
    float z = cmd->In()->GetF();
    Game* game = Need(cmd, Self(o)->FindGame(), "game");
    if (!game || !x_cmdrange(cmd, x, -FLT_MAX, FLT_MAX, "x") || !x_cmdrange(cmd, y, -FLT_MAX, FLT_MAX, "y") ||
        !x_cmdrange(cmd, z, -FLT_MAX, FLT_MAX, "z")) {
        return;
    }
    game->SetLookAt(x, y, z);
}

static void n_settime(void* o, xCmd* cmd)
{
    double clock = cmd->In()->GetF();
    double dayStart = cmd->In()->GetF();
    int year = cmd->In()->GetI();
    int month = cmd->In()->GetI();
    int day = cmd->In()->GetI();
    GameTime* gt = Need(cmd, Self(o)->FindTime(), "game time");
    if (!gt || !x_cmdrange(cmd, clock, 0.0, kMaxClock, "clock") ||
        !x_cmdrange(cmd, dayStart, 0.0, clock, "day start") || !x_cmdrange(cmd, year, 0, kMaxYear, "year") ||
        !x_cmdrange(cmd, month, 1, 12, "month") || !x_cmdrange(cmd, day, 1, 28, "day")) {
        return;
    }
    // The clock first: setting it also moves the day start to it.
    gt->SetSystemTime(clock);
    gt->SetDayStartTime(dayStart);
    gt->SetYear(year);
    gt->SetMonth(month);
    gt->SetDay(day);
}

// Any text, "" too: the player may have named no one.
static void n_setplayername(void*, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "player name")) return;
    if (!Preferences::HasInstance()) {
        cmd->Fail("there is no options store for the player name");
        return;
    }
    Preferences::Instance()->SetString("PlayerName", name);
}

static void n_setmoney(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    GameScore* score = Need(cmd, Self(o)->FindScore(), "score");
    if (score) score->SetMoney(v);
}

static void n_setyearofscorefreeze(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    GameScore* score = Need(cmd, Self(o)->FindScore(), "score");
    if (score && x_cmdrange(cmd, v, 0, kMaxYear, "year of the score freeze")) score->SetYearOfScoreFreeze(v);
}

// The words of a level-end text are its section names and whole decimal
// numbers: the reader takes the digits a word starts with and drops the
// rest, so "0x7fffffff" would read as 0. False with the first other word.
static bool WholeDecimalWords(const char* text, xString& bad)
{
    static const char* const kNames[] = {"attributes", "produced", "sold", "date", "empty"};
    const char* s = text;
    while (*s) {
        const size_t n = strcspn(s, "()|:");
        const std::string word(s, n);
        s += n;
        if (*s) s++;
        if (word.empty()) continue;
        bool name = false;
        for (const char* k : kNames) name = name || word == k;
        const size_t digits = ('-' == word[0]) ? 1 : 0;
        if (name || (word.size() > digits && word.find_first_not_of("0123456789", digits) == std::string::npos)) {
            continue;
        }
        bad = word.c_str();
        return false;
    }
    return true;
}

// The town's figures a level's end may show: no count below 0, the
// renaturation a percentage, and no more structures of a kind than the
// map has tiles (each stands on one at least), which also keeps the
// analysis's ten metres a street or track tile within range.
static bool TownFiguresInRange(xCmd* cmd, const StatisticSnapshot& town, int tiles)
{
    static const char* const kNames[] = {
        "people in town", "living space", "workplaces", "buildings", "residences", "farms", "producers",
        "renaturation producers", "markets and exporters", "research establishments", "consumers", "streets",
        "tracks", "power plants", "water providers", "fire departments", "contaminated patches",
    };
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == StatisticSnapshot::ContaminationSources + 1,
                  "a name for each count");
    for (int a = 0; a <= StatisticSnapshot::ContaminationSources; a++) {
        const int most = (a >= StatisticSnapshot::BuildingsCounted) ? tiles : INT32_MAX;
        if (!x_cmdrange(cmd, town.GetAttribute(a), 0, most, kNames[a])) return false;
    }
    return x_cmdrange(cmd, town.GetAttribute(StatisticSnapshot::RenaPercentage), 0, 100, "renaturation percentage");
}

// The day the level ended, which its analysis and its entry in the hall of
// fame show: the town's figures (a statistic text), the overall sales and
// the knowledge points of the five areas. Only a level that has ended has
// one: the score froze that day, and a saved game writes its freeze first.
// What follows this line in a saved game (the clock, the statistics of the
// level's start, the patches still standing) is held against it once the
// load is done.
static void n_setlevelend(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    GameScore::LevelEnd end;
    end.overallSales = cmd->In()->GetI();
    for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) end.knowledge[i] = cmd->In()->GetI();
    GameScore* score = Need(cmd, Self(o)->FindScore(), "score");
    Infrastructure* infra = Need(cmd, Self(o)->FindInfrastructure(), "infrastructure");
    if (!score || !infra || !x_cmdnonempty(cmd, text, "level end")) return;
    if (!infra->HasTerrain()) {
        cmd->Fail("no terrain is loaded");
        return;
    }
    xString reason;
    if (!WholeDecimalWords(text, reason)) {
        cmd->Fail("bad level-end text: '%s' is not a whole decimal number", reason.Get());
        return;
    }
    if (!end.town.Parse(xString(text), reason)) {
        cmd->Fail("bad level-end text: %s", reason.Get());
        return;
    }
    const Terrain* terrain = infra->GetTerrain();
    if (!TownFiguresInRange(cmd, end.town, terrain->GetWidth() * terrain->GetHeight()) ||
        !x_cmdrange(cmd, end.overallSales, 0, INT32_MAX, "overall sales")) {
        return;
    }
    // As the game master keeps them.
    for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) {
        if (!x_cmdrange(cmd, end.knowledge[i], -GameMaster::MaxStateValue, GameMaster::MaxStateValue,
                        "knowledge points")) {
            return;
        }
    }
    if (!score->IsScoreFrozen()) {
        cmd->Fail("the level has not ended: its score is not frozen");
        return;
    }
    score->SetLevelEnd(end);
}

static void n_setlevel(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    GameMaster* gm = Need(cmd, Self(o)->FindGameMaster(), "game master");
    if (!gm) return;
    if (gm->GetNumLevels() <= 0) {
        cmd->Fail("the game master has no level table");
        return;
    }
    if (!x_cmdrange(cmd, v, 0, gm->GetNumLevels() - 1, "level")) return;
    gm->SetCurrentLevel(v);
}

// A wage of the game master (current or last paid).
static void SetWage(void* o, xCmd* cmd, void (GameMaster::*set)(int))
{
    int v = cmd->In()->GetI();
    GameMaster* gm = Need(cmd, Self(o)->FindGameMaster(), "game master");
    if (!gm || !x_cmdrange(cmd, v, 0, GameMaster::MaxWage, "wage")) return;
    (gm->*set)(v);
}

static void n_setwage(void* o, xCmd* cmd)
{
    SetWage(o, cmd, &GameMaster::SetCurrentWage);
}

static void n_setlastwage(void* o, xCmd* cmd)
{
    SetWage(o, cmd, &GameMaster::SetLastPayedWage);
}

static void n_setminingspot(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    GameMaster* gm = Need(cmd, Self(o)->FindGameMaster(), "game master");
    if (!gm || !x_cmdtext(cmd, s, "mining spot")) return;
    gm->SetMiningSpot(xString(s));
}

// The population's target and the days since its last update: neither
// follows from the residents, and without them the first update after a
// load grew the town by a full step whatever the wage. A town that shrinks
// to a handful of people steps its target below 0 (then no one moves in);
// any target is kept as it was saved.
static void n_setpopulation(void*, xCmd* cmd)
{
    const int target = cmd->In()->GetI();
    const int days = cmd->In()->GetI();
    Population* population = Need(cmd, Population::HasInstance() ? Population::Instance() : nullptr, "population");
    if (!population ||
        !x_cmdrange(cmd, target, -Population::MaxTargetPeople, Population::MaxTargetPeople, "target population") ||
        !x_cmdrange(cmd, days, 0, population->GetUpdateDays() - 1, "days since the population update")) {
        return;
    }
    population->SetTargetPeople(target);
    population->SetDayCount(days);
}

// The last day's production and demand of a product.
static void n_setdailyfigures(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    const int produced = cmd->In()->GetI();
    const int needed = cmd->In()->GetI();
    Infrastructure* infra = Need(cmd, Self(o)->FindInfrastructure(), "infrastructure");
    if (!infra || !x_cmdnonempty(cmd, key, "product")) return;
    const int type = Product::StringToType(key);
    if (Product::InvalidType == type) {
        cmd->Fail("unknown product '%s'", key);
        return;
    }
    // The upgrade tool subtracts one from the other; a provider without
    // productivity counts what it did not make.
    if (!x_cmdrange(cmd, produced, -kMaxDailyFigure, kMaxDailyFigure, "daily production") ||
        !x_cmdrange(cmd, needed, 0, kMaxDailyFigure, "daily demand")) {
        return;
    }
    infra->RestoreDailyFigures(type, produced, needed);
}

//------------------------------------------------------------------------------
//  structures and their state

static void n_notifystructurebuilt(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    TechTreeManager* tech = Need(cmd, Self(o)->FindTechTreeManager(), "tech tree");
    if (!tech || !x_cmdnonempty(cmd, name, "template")) return;
    if (!StructureFactory::HasInstance() || !StructureFactory::Instance()->FindTemplateOrNull(xString(name))) {
        cmd->Fail("there is no structure template '%s'", name);
        return;
    }
    tech->AddBuiltStructure(xString(name));
}

//------------------------------------------------------------------------------
//  renaturation

static Renaturation* NeedRenaturation(xCmd* cmd)
{
    return Need(cmd, Renaturation::HasInstance() ? Renaturation::Instance() : nullptr, "renaturation");
}

static void n_setrenapoolpoints(void*, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    Renaturation* rena = NeedRenaturation(cmd);
    if (!rena || !x_cmdrange(cmd, v, 0, INT32_MAX, "pool points")) return;
    rena->SetNumPointsInPool(v);
}

static void n_setrenamaxpointsinlevel(void*, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    Renaturation* rena = NeedRenaturation(cmd);
    if (!rena || !x_cmdrange(cmd, v, 1, INT32_MAX, "maximum points")) return;
    rena->SetMaxPoints(v);
}

//------------------------------------------------------------------------------
//  the flow of the game: news, tasks, events, statistics, first sales

// The event manager of the open game with an event of that name in its
// table, else the line is refused.
static EventManager* EventOfTable(void* o, xCmd* cmd, const char* name)
{
    EventManager* em = Need(cmd, Self(o)->FindEventManager(), "event manager");
    if (!em || !x_cmdnonempty(cmd, name, "event")) return nullptr;
    if (!em->FindEvent(xString(name))) {
        cmd->Fail("there is no event '%s' in the event table", name);
        return nullptr;
    }
    return em;
}

// A news name for the archive: an event of the table.
static ArchiveManager* NewsArg(void* o, xCmd* cmd, const char* name)
{
    if (!EventOfTable(o, cmd, name)) return nullptr;
    return Need(cmd, Self(o)->FindArchiveManager(), "message archive");
}

static void n_addnewstoarchive(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    ArchiveManager* archive = NewsArg(o, cmd, name);
    if (!archive) return;
    // Through the incoming list, as a message read by the player, so a
    // run of these lines rebuilds the archive in its order.
    archive->AddIncoming(xString(name));
    archive->MoveEventToArchive(xString(name));
}

static void n_addnewstoincoming(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    ArchiveManager* archive = NewsArg(o, cmd, name);
    if (archive) archive->AddIncoming(xString(name));
}

static StatisticManager* StatisticArg(void* o, xCmd* cmd, const char* text, StatisticSnapshot& snapshot)
{
    StatisticManager* stats = Need(cmd, Self(o)->FindStatisticManager(), "statistic manager");
    if (!stats || !x_cmdnonempty(cmd, text, "statistic")) return nullptr;
    xString reason;
    if (!snapshot.Parse(xString(text), reason)) {
        cmd->Fail("bad statistic text: %s", reason.Get());
        return nullptr;
    }
    return stats;
}

static void n_addstatistic(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    StatisticSnapshot snapshot;
    StatisticManager* stats = StatisticArg(o, cmd, text, snapshot);
    if (stats) stats->AddSnapshot(snapshot);
}

static void n_setcurrentstatistic(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    StatisticSnapshot snapshot;
    StatisticManager* stats = StatisticArg(o, cmd, text, snapshot);
    if (stats) stats->GetCurrentSnapshot() = snapshot;
}

static void n_restoreproductssold(void*, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    FeedbackManager* fm = Need(cmd, FeedbackManager::HasInstance() ? FeedbackManager::Instance() : nullptr,
                               "feedback manager");
    if (!fm || !x_cmdnonempty(cmd, text, "first sales")) return;
    if (!fm->FirstSalesFromString(xString(text))) cmd->Fail("bad first-sale text '%s'", text);
}

// The task must be an event of the table; the infrastructure checks the
// building and that it does not hold the task yet.
static void n_addtask(void* o, xCmd* cmd)
{
    cmd->In()->GetS();
    const char* task = cmd->In()->GetS();
    if (!EventOfTable(o, cmd, task)) return;
    ToInfrastructure(o, cmd);
}

// A piece of a state text too long for one line: kept until the state's
// own line takes it.
static void TextPiece(void* o, xCmd* cmd, int which, const char* what)
{
    const char* piece = cmd->In()->GetS();
    if (x_cmdnonempty(cmd, piece, what)) Self(o)->AddTextPiece(which, piece);
}

static void n_addgamemasterstatepiece(void* o, xCmd* cmd)
{
    TextPiece(o, cmd, GameState::GameMasterStateText, "piece of the game master state");
}

static void n_addeventmanagerstatepiece(void* o, xCmd* cmd)
{
    TextPiece(o, cmd, GameState::EventStateText, "piece of the event state");
}

static void n_setgamemasterstate(void* o, xCmd* cmd)
{
    // The pieces before the line go with it, whether it is taken or not.
    const std::string text = Self(o)->TakeText(GameState::GameMasterStateText, cmd->In()->GetS());
    GameMaster* gm = Need(cmd, Self(o)->FindGameMaster(), "game master");
    if (!gm || !x_cmdnonempty(cmd, text.c_str(), "game master state")) return;
    xString reason;
    if (!gm->ParseState(text.c_str(), reason)) cmd->Fail("bad game master state: %s", reason.Get());
}

static void n_seteventmanagerstate(void* o, xCmd* cmd)
{
    const char* last = cmd->In()->GetS();
    const std::string text = Self(o)->TakeText(GameState::EventStateText, last);
    EventManager* em = Need(cmd, Self(o)->FindEventManager(), "event manager");
    if (!em || !x_cmdtext(cmd, last, "event state")) return;
    // Like every state command, a script may run it again: the later text
    // stands (the manager rebuilds its pending list from it).
    xString reason;
    if (!em->StringToState(text.c_str(), reason)) cmd->Fail("bad event state: %s", reason.Get());
}

void GameState_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_addnewstoarchive_s", 'ANTA', n_addnewstoarchive);
    cl->AddCmd("v_addnewstoincoming_s", 'ANTI', n_addnewstoincoming);
    cl->AddCmd("v_addstatistic_s", 'ADST', n_addstatistic);
    cl->AddCmd("v_setcurrentstatistic_s", 'STST', n_setcurrentstatistic);
    cl->AddCmd("v_restoreproductssold_s", 'RPAS', n_restoreproductssold);
    cl->AddCmd("v_addtask_ss", 'ADTK', n_addtask);
    cl->AddCmd("v_lookat_fff", 'LKAT', n_lookat);
    cl->AddCmd("v_makebuilding_ssssfiiii", 'MKBD', n_infrastructure);
    cl->AddCmd("v_makestreet_ssii", 'MKST', n_infrastructure);
    cl->AddCmd("v_maketrack_ssii", 'MKTR', n_infrastructure);
    cl->AddCmd("v_makebridge_sssssfiiii", 'MKBR', n_infrastructure);
    cl->AddCmd("v_notifystructurebuilt_s", 'NSBT', n_notifystructurebuilt);
    cl->AddCmd("v_open_v", 'OPEN', n_open);
    cl->AddCmd("v_setbuildingstockin_ssi", 'SBSI', n_infrastructure);
    cl->AddCmd("v_setbuildingstockout_si", 'SBSO', n_infrastructure);
    cl->AddCmd("v_setlevelfilename_s", 'SLFN', n_infrastructure);
    cl->AddCmd("v_setplayername_s", 'STPN', n_setplayername);
    cl->AddCmd("v_setmoney_i", 'STMN', n_setmoney);
    cl->AddCmd("v_setyearofscorefreeze_i", 'STFS', n_setyearofscorefreeze);
    cl->AddCmd("v_setlevelend_siiiiii", 'STLE', n_setlevelend);
    cl->AddCmd("v_setlevel_i", 'STLV', n_setlevel);
    cl->AddCmd("v_setresidentcount_sii", 'STRC', n_infrastructure);
    cl->AddCmd("v_settime_ffiii", 'STTI', n_settime);
    cl->AddCmd("v_setwage_i", 'STWG', n_setwage);
    cl->AddCmd("v_setlastwage_i", 'STLW', n_setlastwage);
    cl->AddCmd("v_setbuildingworkersneeded_si", 'SBWN', n_infrastructure);
    cl->AddCmd("v_setgamemasterstate_s", 'SGMS', n_setgamemasterstate);
    cl->AddCmd("v_seteventmanagerstate_s", 'SEVS', n_seteventmanagerstate);
    cl->AddCmd("v_addgamemasterstatepiece_s", 'PGMS', n_addgamemasterstatepiece);
    cl->AddCmd("v_addeventmanagerstatepiece_s", 'PEVS', n_addeventmanagerstatepiece);
    cl->AddCmd("v_setbuildingfirepoints_sibfiii", 'SBFP', n_infrastructure);
    cl->AddCmd("v_setbuildingstrikeactive_sbfiii", 'SBSA', n_infrastructure);
    cl->AddCmd("v_setbuildingpoweroutactive_sbfiii", 'SBPA', n_infrastructure);
    cl->AddCmd("v_setbuildingproductionamount_sf", 'SPAM', n_infrastructure);
    cl->AddCmd("v_setminingspot_s", 'SMSP', n_setminingspot);
    cl->AddCmd("v_setpopulation_ii", 'STPO', n_setpopulation);
    cl->AddCmd("v_setdailyfigures_sii", 'SDFG', n_setdailyfigures);
    cl->AddCmd("v_setcheated_b", 'STCH', n_setcheated);
    cl->AddCmd("v_setmarketstock_ssi", 'SMAI', n_infrastructure);
    cl->AddCmd("v_setrenaconsumerpoints_si", 'SRNP', n_infrastructure);
    cl->AddCmd("v_setrenapoolpoints_i", 'SRPP', n_setrenapoolpoints);
    cl->AddCmd("v_setrenamaxpointsinlevel_i", 'SRMP', n_setrenamaxpointsinlevel);
    cl->EndCmds();
}
