//------------------------------------------------------------------------------
//  GameState script commands: the lines of level files and saved games.
//
//  A level file is outside input: every handler checks its arguments and
//  the open game first and refuses the line, changing nothing, where the
//  managers' own operations would assert. The commands that make or change
//  structures are the infrastructure's commands of the same prototype and
//  code, run on the infrastructure with the same arguments.
//------------------------------------------------------------------------------
#include "scholix/gamestate.h"
#include "scholix/game.h"
#include "scholix/gamemaster.h"
#include "scholix/gamescore.h"
#include "scholix/gametime.h"
#include "scholix/infrastructure.h"
#include "scholix/renaturation.h"
#include "scholix/structurefactory.h"
#include "scholix/techtreemanager.h"
#include "gameutil/preferences.h"
#include "infrastructurecmd.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"
#include <cfloat>
#include <deque>

static const int kMaxYear = 1000000;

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
// terrain it opens is a file of its own that builds and commands the
// terrain below the infrastructure. The infrastructure runs only a file of
// class "terrain" below "levels:", shipped with the level; the confinement
// stands again after it. A terrain file that deleted the object being
// loaded is broken data of the game's own: fatal, so that no line after
// it runs unconfined.
class LiftConfinement {
public:
    LiftConfinement()
    {
        xKernelServer* ks = xKernelServer::Instance();
        while (ks->IsConfined()) {
            this->roots.emplace_back(ks->GetConfinementRoot());
            ks->PopConfinement();
        }
    }
    ~LiftConfinement()
    {
        xKernelServer* ks = xKernelServer::Instance();
        for (auto it = this->roots.rbegin(); it != this->roots.rend(); ++it) {
            if (!it->isvalid()) x_error("GameState: the level's terrain file deleted the object being loaded!\n");
            ks->PushConfinement(it->get_unsafe());
        }
    }

private:
    std::deque<xRef<xRoot>> roots;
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
    if (!gt || !x_cmdrange(cmd, clock, 0.0, FLT_MAX, "clock") ||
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
    if (score) score->SetYearOfScoreFreeze(v);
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
    if (!gm || !x_cmdrange(cmd, v, 0, INT32_MAX, "wage")) return;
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

void GameState_initcmds(xClass* cl)
{
    cl->BeginCmds();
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
    cl->AddCmd("v_setlevel_i", 'STLV', n_setlevel);
    cl->AddCmd("v_setresidentcount_sii", 'STRC', n_infrastructure);
    cl->AddCmd("v_settime_ffiii", 'STTI', n_settime);
    cl->AddCmd("v_setwage_i", 'STWG', n_setwage);
    cl->AddCmd("v_setlastwage_i", 'STLW', n_setlastwage);
    cl->AddCmd("v_setbuildingworkersneeded_si", 'SBWN', n_infrastructure);
    cl->AddCmd("v_setbuildingfirepoints_sibfiii", 'SBFP', n_infrastructure);
    cl->AddCmd("v_setbuildingstrikeactive_sbfiii", 'SBSA', n_infrastructure);
    cl->AddCmd("v_setbuildingpoweroutactive_sbfiii", 'SBPA', n_infrastructure);
    cl->AddCmd("v_setbuildingproductionamount_sf", 'SPAM', n_infrastructure);
    cl->AddCmd("v_setminingspot_s", 'SMSP', n_setminingspot);
    cl->AddCmd("v_setcheated_b", 'STCH', n_setcheated);
    cl->AddCmd("v_setmarketstock_ssi", 'SMAI', n_infrastructure);
    cl->AddCmd("v_setrenaconsumerpoints_si", 'SRNP', n_infrastructure);
    cl->AddCmd("v_setrenapoolpoints_i", 'SRPP', n_setrenapoolpoints);
    cl->AddCmd("v_setrenamaxpointsinlevel_i", 'SRMP', n_setrenamaxpointsinlevel);
    cl->EndCmds();
}
