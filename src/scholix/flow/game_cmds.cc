//------------------------------------------------------------------------------
//  Game script commands: what scripts, windows and the console run on the
//  game object. Lines come from outside: the game must be open for every
//  command that reaches its managers, and the arguments are checked before
//  the operations that assert them.
//------------------------------------------------------------------------------
#include "scholix/flow/game.h"
#include "scholix/flow/gamehost.h"
#include "scholix/economy/gametime.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/world/terrain.h"
#include "scholix/tools/infrastructure.h"
#include <cstring>
#include "kernel/xkernelserver.h"
#include "tools/infrastructurecmd.h"
#include <cfloat>

// The calendar's bounds, as a saved game's clock line has them: a clock
// past the latest the game runs to would stand behind its own day start.
static const int kMaxYear = GameTimeStamp::MaxYear;
static const double kMaxClock = GameTime::MaxClock;

// Goes through xRoot before casting down to Game; the command's object must be a Game.
static Game* Self(void* o)
{
    return static_cast<Game*>(static_cast<xRoot*>(o));
}

// Fails the command with a message and returns false while the game is closed, so callers stop
// before reaching any manager.
static bool Opened(xCmd* cmd, Game* game)
{
    if (!game->IsOpen()) {
        cmd->Fail("the game is not open");
        return false;
    }
    return true;
}

static void n_setlevelfilename(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A name refused by x_cmdtext returns before SetLevelFileName, so the previous level file name
    // stays.
    if (!x_cmdtext(cmd, name, "level file")) return;
    Self(o)->SetLevelFileName(xString(name));
}

static void n_open(void* o, xCmd* cmd)
{
    xString why;
    // CanOpen fills why with the first reason found, such as an open game or an existing manager,
    // and that becomes the failure text.
    if (!Self(o)->CanOpen(why)) {
        cmd->Fail("%s", why.Get());
        return;
    }
    // A game below the application (its "/game/game") runs for it.
    Self(o)->Open(dynamic_cast<GameHost*>(Self(o)->GetParent()));
}

static void n_close(void* o, xCmd* cmd)
{
    if (Opened(cmd, Self(o))) Self(o)->Close();
}

// The structures: the infrastructure's commands.
static void n_infrastructure(void* o, xCmd* cmd)
{
    // A closed game passes nullptr, which leaves the missing infrastructure to
    // x_infrastructurecmd. The three make-commands share this handler.
    x_infrastructurecmd(Self(o)->IsOpen() ? Self(o)->GetInfrastructure() : nullptr, cmd);
}

static void n_settime(void* o, xCmd* cmd)
{
    // All four arguments are read before any check, so the input is taken in full even when the
    // command fails.
    float seconds = cmd->In()->GetF();
    int year = cmd->In()->GetI();
    int month = cmd->In()->GetI();
    int day = cmd->In()->GetI();
    // The checks stop at the first failure: open game, clock 0..kMaxClock, year 0..kMaxYear, month
    // 1..12, day 1..28.
    if (!Opened(cmd, Self(o)) || !x_cmdrange(cmd, seconds, 0.0, kMaxClock, "clock") ||
        !x_cmdrange(cmd, year, 0, kMaxYear, "year") || !x_cmdrange(cmd, month, 1, 12, "month") ||
        !x_cmdrange(cmd, day, 1, 28, "day")) {
        return;
    }
    Self(o)->SetTime(seconds, year, month, day);
}

static void n_lookat(void* o, xCmd* cmd)
{
    float x = cmd->In()->GetF();
    float y = cmd->In()->GetF();
    float z = cmd->In()->GetF();
    // The range spans every finite float. The look-at is set even while the game is closed, since
    // no Opened check precedes it.
    if (!x_cmdrange(cmd, x, -FLT_MAX, FLT_MAX, "x") || !x_cmdrange(cmd, y, -FLT_MAX, FLT_MAX, "y") ||
        !x_cmdrange(cmd, z, -FLT_MAX, FLT_MAX, "z")) {
        return;
    }
    Self(o)->SetLookAt(x, y, z);
}

static void n_togglepause(void* o, xCmd* cmd)
{
    if (Opened(cmd, Self(o))) Self(o)->TogglePause();
}

static void n_settimefactor(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    if (!Opened(cmd, Self(o))) return;
    // GameTime::ValidFactor decides. The message names 0.25..4, the same range OpenTimeFactor
    // accepts in game_flow.cc.
    if (!GameTime::ValidFactor(v)) {
        cmd->Fail("time factor %s is outside 0.25..4", x_numbertext(v).Get());
        return;
    }
    Self(o)->SetTimeFactor(v);
}

static void n_gettimefactor(void* o, xCmd* cmd)
{
    // A closed game reports 0 instead of failing the command.
    cmd->Out()->SetF(Self(o)->IsOpen() ? Self(o)->GetTimeFactor() : 0.0f);
}

// The placement tools: a template of the class the tool places, while the
// game is open.
static bool StartArgs(xCmd* cmd, Game* game, const char* name, const char* cls)
{
    // Checks in order: an open game, a loaded and initialized terrain, then, unless name is null,
    // a non-empty name whose template exists and is of class cls.
    if (!Opened(cmd, game)) return false;
    // The tools place on the level's ground.
    Infrastructure* infra = game->GetInfrastructure();
    if (!infra->HasTerrain() || !infra->GetTerrain()->Initialized()) {
        cmd->Fail("no terrain is loaded");
        return false;
    }
    // The wrecking ball passes a null name and class, so only the open game and the terrain are
    // checked.
    if (!name) return true;
    if (!x_cmdnonempty(cmd, name, "template")) return false;
    StructureFactory* factory = game->GetInfrastructure()->GetStructureFactory();
    Structure* t = factory->FindTemplateOrNull(xString(name));
    // A template of another class gets the same refusal as a missing one; for example, a street
    // template named in startbuildbuilding.
    if (!t || !t->IsA(xKernelServer::Instance()->FindClass(cls))) {
        cmd->Fail("there is no %s template '%s'", cls, name);
        return false;
    }
    return true;
}

static void n_startbuildbuilding(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (StartArgs(cmd, Self(o), name, "building")) Self(o)->StartBuildBuilding(xString(name));
}

static void StartBuildLanes(void* o, xCmd* cmd, const char* cls)
{
    const char* name = cmd->In()->GetS();
    // The second string must pass x_cmdtext before the template check. It is passed on as the
    // second argument of StartBuildRoad or StartBuildTrack.
    const char* unused = cmd->In()->GetS();
    if (!x_cmdtext(cmd, unused, "second argument")) return;
    if (!StartArgs(cmd, Self(o), name, cls)) return;
    // Any class other than "street" goes to the track builder.
    if (0 == strcmp(cls, "street")) Self(o)->StartBuildRoad(xString(name), xString(unused));
    else Self(o)->StartBuildTrack(xString(name), xString(unused));
}

static void n_startbuildstreet(void* o, xCmd* cmd)
{
    StartBuildLanes(o, cmd, "street");
}

static void n_startbuildtrack(void* o, xCmd* cmd)
{
    StartBuildLanes(o, cmd, "track");
}

static void n_startbuildrena(void* o, xCmd* cmd)
{
    Game* game = Self(o);
    if (!Opened(cmd, game)) return;
    // The level names the template; a level without one has nothing to
    // place.
    const xString& name = GameMaster::Instance()->GetReNaAreaName();
    // An empty name gets its message here. For a named template, StartArgs writes its own failure.
    if (name.IsEmpty() || !StartArgs(cmd, game, name.Get(), "renaconsumer")) {
        if (name.IsEmpty()) cmd->Fail("the level has no renaturation-area template");
        return;
    }
    game->StartBuildReNaArea();
}

static void n_startwreck(void* o, xCmd* cmd)
{
    if (StartArgs(cmd, Self(o), nullptr, nullptr)) Self(o)->StartWreckingBall();
}

static void n_startbuildbridge(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (StartArgs(cmd, Self(o), name, "bridge")) Self(o)->StartBuildBridge(xString(name));
}

static void n_lookathomebuilding(void* o, xCmd* cmd)
{
    if (Opened(cmd, Self(o))) Self(o)->LookAtHomeBuilding();
}

// Registers each command with its prototype string and four-character code. SaveCmds writes the
// codes 'SLFN', 'OPEN', 'LKAT', 'STTI', 'MKBD', 'MKST' and 'MKTR' by number, so those must stay as
// they are for saved games to replay.
void Game_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setlevelfilename_s", 'SLFN', n_setlevelfilename);
    cl->AddCmd("v_open_v", 'OPEN', n_open);
    cl->AddCmd("v_close_v", 'CLSE', n_close);
    cl->AddCmd("v_makebuilding_ssssfiiii", 'MKBD', n_infrastructure);
    cl->AddCmd("v_makestreet_ssii", 'MKST', n_infrastructure);
    cl->AddCmd("v_maketrack_ssii", 'MKTR', n_infrastructure);
    cl->AddCmd("v_startbuildbuilding_s", 'SBBD', n_startbuildbuilding);
    cl->AddCmd("v_startbuildstreet_ss", 'SBST', n_startbuildstreet);
    cl->AddCmd("v_startbuildtrack_ss", 'SBTR', n_startbuildtrack);
    cl->AddCmd("v_startbuildrena_v", 'STBR', n_startbuildrena);
    cl->AddCmd("v_startwreck_v", 'STWR', n_startwreck);
    cl->AddCmd("v_startbuildbridge_s", 'STBB', n_startbuildbridge);
    cl->AddCmd("v_settime_fiii", 'STTI', n_settime);
    cl->AddCmd("v_lookat_fff", 'LKAT', n_lookat);
    cl->AddCmd("v_togglepause_v", 'TGPS', n_togglepause);
    cl->AddCmd("v_settimefactor_f", 'STTF', n_settimefactor);
    cl->AddCmd("f_gettimefactor_v", 'GTTF', n_gettimefactor);
    cl->AddCmd("v_lookathomebuilding_v", 'LAHB', n_lookathomebuilding);
    cl->EndCmds();
}
