//------------------------------------------------------------------------------
//  ScholixServer script commands. Level names come from scripts and the
//  console: only files below "levels:" start.
//------------------------------------------------------------------------------
#include "scholix/scholixserver.h"
#include "scholix/world/infrastructure.h"
#include "file/xsavegamearchive.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "util/xstring.h"

// Script and console commands for the ScholixServer singleton. Each handler casts its receiving
// object back to the server, reads its typed argument from the command's input and writes a typed
// result to its output. ScholixServer_initcmds registers each handler under a name whose first and
// last letters match the Get and Set calls used (b bool, s string, i int, f float, v none),
// together with a four-character code. Level and saved-game names are checked before the server
// sees them, and a refused name fails the command with a message instead of giving a result.
static ScholixServer* Self(void* o)
{
    return static_cast<ScholixServer*>(static_cast<xRoot*>(o));
}

static void n_levelload(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // The check runs on the same "levels:" path that LevelLoad builds again from the bare name. On
    // refusal the command fails and LevelLoad is never called. An empty name is stopped even
    // earlier, by x_cmdnonempty.
    if (!x_cmdnonempty(cmd, name, "level")) return;
    xString path("levels:");
    path.Append(name);
    if (!Infrastructure::IsLevelFileName(path.Get())) {
        cmd->Fail("level '%s' refused: only files below \"levels:\", without \"..\"", name);
        return;
    }
    cmd->Out()->SetB(Self(o)->LevelLoad(name));
}

// Saved-game names stay inside "save:".
static bool SaveName(xCmd* cmd, const char* name)
{
    // Save and load share this check, so both accept exactly the same names. On false the command
    // has already failed, and the caller must not set an output.
    if (!xSaveGameArchive::IsValidName(name)) {
        cmd->Fail("saved game '%s' refused: a file name inside \"save:\" is needed", name);
        return false;
    }
    return true;
}

static void n_gamesave(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (SaveName(cmd, name)) cmd->Out()->SetB(Self(o)->GameSave(name));
}

static void n_gameload(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (SaveName(cmd, name)) cmd->Out()->SetB(Self(o)->GameLoad(name, false));
}

static void n_setforcedtaskset(void* o, xCmd* cmd)
{
    // No range check happens here: whatever integer the script passes reaches
    // SetForcedSelectTaskSet.
    Self(o)->SetForcedSelectTaskSet(cmd->In()->GetI());
}

static void n_getforcedtaskset(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetForcedSelectTaskSet());
}

// States by their script names ("CutScene" .. "Game").
static void n_setstate(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // For a name it does not know, StringToState returns ScholixServer::Invalid. That case fails
    // the command, so no unknown state is stored, and a null name is printed as an empty string.
    const int state = ScholixServer::StringToState(name);
    if (ScholixServer::Invalid == state) {
        cmd->Fail("unknown application state '%s'", name ? name : "");
        return;
    }
    Self(o)->SetState(state);
}

static void n_getstate(void* o, xCmd* cmd)
{
    const char* name = ScholixServer::StateToString(Self(o)->GetState());
    cmd->Out()->SetS(name ? name : "");
}

static void n_enablelevel(void* o, xCmd* cmd)
{
    const int level = cmd->In()->GetI();
    // Only levels that x_cmdrange accepts for 0 to 4 reach EnableLevel; any other value fails the
    // command.
    if (x_cmdrange(cmd, level, 0, 4, "level")) Self(o)->EnableLevel(level);
}

static void n_getenabledlevels(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetEnabledLevels());
}

static void n_setgamespeed(void* o, xCmd* cmd)
{
    Self(o)->SetGameSpeed(cmd->In()->GetF());
}

static void n_getgamespeed(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetGameSpeed());
}

void ScholixServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("b_levelload_s", 'LLOD', n_levelload);
    cl->AddCmd("b_gamesave_s", 'GSAV', n_gamesave);
    cl->AddCmd("b_gameload_s", 'GLOD', n_gameload);
    cl->AddCmd("v_setforcedtaskset_i", 'SFTS', n_setforcedtaskset);
    cl->AddCmd("i_getforcedtaskset_v", 'GFTS', n_getforcedtaskset);
    cl->AddCmd("v_setstate_s", 'SSTA', n_setstate);
    cl->AddCmd("s_getstate_v", 'GSTA', n_getstate);
    cl->AddCmd("v_enablelevel_i", 'ENLV', n_enablelevel);
    cl->AddCmd("i_getenabledlevels_v", 'GELV', n_getenabledlevels);
    cl->AddCmd("v_setgamespeed_f", 'SGSP', n_setgamespeed);
    cl->AddCmd("f_getgamespeed_v", 'GGSP', n_getgamespeed);
    cl->EndCmds();
}
