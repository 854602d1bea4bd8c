//------------------------------------------------------------------------------
//  Script commands of xShadowServer: the switches and the shadow colour.
//------------------------------------------------------------------------------
#include "shadow/xshadowserver.h"
#include "kernel/xcmd.h"

// The void pointer is first taken as xRoot and only then downcast, so the address is adjusted
// correctly even if the xRoot base of xShadowServer does not sit at offset zero.
static xShadowServer* Self(void* o)
{
    return static_cast<xShadowServer*>(static_cast<xRoot*>(o));
}

static void n_setshowshadows(void* o, xCmd* cmd)
{
    Self(o)->SetShowShadows(cmd->In()->GetB());
}

static void n_getshowshadows(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetShowShadows());
}

static void n_setdebugshadows(void* o, xCmd* cmd)
{
    Self(o)->SetDebugShadows(cmd->In()->GetB());
}

static void n_getdebugshadows(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetDebugShadows());
}

static void n_setusezfail(void* o, xCmd* cmd)
{
    Self(o)->SetUseZFail(cmd->In()->GetB());
}

static void n_getusezfail(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetUseZFail());
}

// Reads exactly four floats in x, y, z, w order, matching the "ffff" input of its signature. The
// getter writes them back in the same order, so a get result can be passed straight to set.
static void n_setshadowcolor(void* o, xCmd* cmd)
{
    vector4 c;
    c.x = cmd->In()->GetF();
    c.y = cmd->In()->GetF();
    c.z = cmd->In()->GetF();
    c.w = cmd->In()->GetF();
    Self(o)->SetShadowColor(c);
}

static void n_getshadowcolor(void* o, xCmd* cmd)
{
    const vector4& c = Self(o)->GetShadowColor();
    cmd->Out()->SetF(c.x);
    cmd->Out()->SetF(c.y);
    cmd->Out()->SetF(c.z);
    cmd->Out()->SetF(c.w);
}

// Each signature reads as outputs, name, inputs: 'v' is nothing, 'b' one bool, 'ffff' four floats.
// These must agree with what the handler reads from In() or writes to Out().
void xShadowServer_initcmds(xClass* cl)
{
    // Every AddCmd call sits between BeginCmds and EndCmds.
    cl->BeginCmds();
    cl->AddCmd("v_setshowshadows_b", 'SSHW', n_setshowshadows);
    cl->AddCmd("b_getshowshadows_v", 'GSHW', n_getshowshadows);
    cl->AddCmd("v_setdebugshadows_b", 'SDBW', n_setdebugshadows);
    cl->AddCmd("b_getdebugshadows_v", 'GDBW', n_getdebugshadows);
    cl->AddCmd("v_setusezfail_b", 'SUZF', n_setusezfail);
    cl->AddCmd("b_getusezfail_v", 'GUZF', n_getusezfail);
    cl->AddCmd("v_setshadowcolor_ffff", 'SSCL', n_setshadowcolor);
    cl->AddCmd("ffff_getshadowcolor_v", 'GSCL', n_getshadowcolor);
    cl->EndCmds();
}
