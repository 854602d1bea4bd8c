//------------------------------------------------------------------------------
//  Script commands of xVectorAnimator. A key index outside the keys fails
//  the command.
//------------------------------------------------------------------------------
#include "anim2/xvectoranimator.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// Script commands of the vector animator: each handler reads its arguments from the command's
// input in order, calls the animator, and writes any results to the command's output. Self turns
// the opaque object pointer back into the animator through its xRoot base.
// xVectorAnimator_initcmds binds each handler to a script signature and a four-character id
// between BeginCmds and EndCmds.
static xVectorAnimator* Self(void* o)
{
    return static_cast<xVectorAnimator*>(static_cast<xRoot*>(o));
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

static void n_addkey(void* o, xCmd* cmd)
{
    // Arguments are read in the order the signature's fffff gives: the time, then x, y, z and w.
    float t = cmd->In()->GetF();
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    Self(o)->AddKey(t, v);
}

static void n_getnumkeys(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumKeys());
}

static void n_getkeyat(void* o, xCmd* cmd)
{
    int i = cmd->In()->GetI();
    // With no keys the upper bound is -1, so every index fails before GetKeyAt runs.
    if (!x_cmdrange(cmd, i, 0, Self(o)->GetNumKeys() - 1, "key index")) return;
    const xAnimKey<vector4>& k = Self(o)->GetKeyAt(i);
    cmd->Out()->SetF(k.time);
    cmd->Out()->SetF(k.value.x);
    cmd->Out()->SetF(k.value.y);
    cmd->Out()->SetF(k.value.z);
    cmd->Out()->SetF(k.value.w);
}

void xVectorAnimator_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setvectorname_s", 'SVCN', n_setvectorname);
    cl->AddCmd("s_getvectorname_v", 'GVCN', n_getvectorname);
    cl->AddCmd("v_addkey_fffff", 'ADDK', n_addkey);
    cl->AddCmd("i_getnumkeys_v", 'GNKS', n_getnumkeys);
    cl->AddCmd("fffff_getkeyat_i", 'GKAT', n_getkeyat);
    cl->EndCmds();
}
