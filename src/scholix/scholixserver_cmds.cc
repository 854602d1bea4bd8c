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

static ScholixServer* Self(void* o)
{
    return static_cast<ScholixServer*>(static_cast<xRoot*>(o));
}

static void n_levelload(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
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
    Self(o)->SetForcedSelectTaskSet(cmd->In()->GetI());
}

static void n_getforcedtaskset(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetForcedSelectTaskSet());
}

void ScholixServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("b_levelload_s", 'LLOD', n_levelload);
    cl->AddCmd("b_gamesave_s", 'GSAV', n_gamesave);
    cl->AddCmd("b_gameload_s", 'GLOD', n_gameload);
    cl->AddCmd("v_setforcedtaskset_i", 'SFTS', n_setforcedtaskset);
    cl->AddCmd("i_getforcedtaskset_v", 'GFTS', n_getforcedtaskset);
    cl->EndCmds();
}
