//------------------------------------------------------------------------------
//  Script commands of xIntAnimator. A key index outside the keys fails the
//  command.
//------------------------------------------------------------------------------
#include "anim2/xintanimator.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// Casting through xRoot* applies any base-class offset when turning the command's void* back into
// the animator.
static xIntAnimator* Self(void* o)
{
    return static_cast<xIntAnimator*>(static_cast<xRoot*>(o));
}

static void n_setvectorname(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "parameter name")) return;
    Self(o)->SetParamName(name);
}

static void n_getvectorname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetParamName());
}

// Time is read before value, matching the "fi" input order. Neither value is checked, and the key
// is appended after the existing keys in call order.
static void n_addkey(void* o, xCmd* cmd)
{
    float t = cmd->In()->GetF();
    int v = cmd->In()->GetI();
    Self(o)->AddKey(t, v);
}

static void n_getnumkeys(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumKeys());
}

static void n_getkeyat(void* o, xCmd* cmd)
{
    int i = cmd->In()->GetI();
    // With no keys the upper bound is -1, so every index is rejected.
    if (!x_cmdrange(cmd, i, 0, Self(o)->GetNumKeys() - 1, "key index")) return;
    const xAnimKey<int>& k = Self(o)->GetKeyAt(i);
    cmd->Out()->SetF(k.time);
    cmd->Out()->SetI(k.value);
}

// 'SVCN' and 'ADDK' are the codes SaveCmds writes, so a saved animator replays through these
// handlers.
void xIntAnimator_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setvectorname_s", 'SVCN', n_setvectorname);
    cl->AddCmd("s_getvectorname_v", 'GVCN', n_getvectorname);
    cl->AddCmd("v_addkey_fi", 'ADDK', n_addkey);
    cl->AddCmd("i_getnumkeys_v", 'GNKS', n_getnumkeys);
    cl->AddCmd("fi_getkeyat_i", 'GKAT', n_getkeyat);
    cl->EndCmds();
}
