//------------------------------------------------------------------------------
//  ScholixServer script commands. Level names come from scripts and the
//  console: only files below "levels:" start.
//------------------------------------------------------------------------------
#include "scholix/scholixserver.h"
#include "scholix/infrastructure.h"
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
    cl->AddCmd("v_setforcedtaskset_i", 'SFTS', n_setforcedtaskset);
    cl->AddCmd("i_getforcedtaskset_v", 'GFTS', n_getforcedtaskset);
    cl->EndCmds();
}
