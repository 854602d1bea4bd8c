//------------------------------------------------------------------------------
//  xVariableServer script commands. Commands that take a variable name
//  declare it when it is not declared yet.
//------------------------------------------------------------------------------
#include "variable/xvariableserver.h"

static xVariableServer* Self(void* o)
{
    return static_cast<xVariableServer*>(static_cast<xRoot*>(o));
}

static xVariable::Handle HandleOf(void* o, xCmd* cmd)
{
    return Self(o)->GetVariableHandleByName(cmd->In()->GetS());
}

static void n_declarevariable(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* code = cmd->In()->GetS();
    Self(o)->DeclareVariable(name, xVariableServer::StringToFourCC(code));
}

static void n_getnumvariables(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumVariables());
}

static void n_getvariableat(void* o, xCmd* cmd)
{
    const char* name;
    xFourCC fourcc;
    Self(o)->GetVariableAt(cmd->In()->GetI(), name, fourcc);
    char buf[5];
    cmd->Out()->SetS(name ? name : "");
    cmd->Out()->SetS(xVariableServer::FourCCToString(fourcc, buf, sizeof(buf)));
}

static void n_getfloatvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    cmd->Out()->SetF(Self(o)->GetFloatVariable(h));
}

static void n_getintvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    cmd->Out()->SetI(Self(o)->GetIntVariable(h));
}

static void n_getvectorvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    vector4 v = Self(o)->GetVectorVariable(h);
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

static void n_getstringvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    cmd->Out()->SetS(Self(o)->GetStringVariable(h));
}

static void n_setfloatvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    Self(o)->SetFloatVariable(h, cmd->In()->GetF());
}

static void n_setintvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    Self(o)->SetIntVariable(h, cmd->In()->GetI());
}

static void n_setvectorvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    Self(o)->SetVectorVariable(h, v);
}

static void n_setstringvariable(void* o, xCmd* cmd)
{
    xVariable::Handle h = HandleOf(o, cmd);
    Self(o)->SetStringVariable(h, cmd->In()->GetS());
}

void xVariableServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_declarevariable_ss", 'DCLV', n_declarevariable);
    cl->AddCmd("i_getnumvariables_v", 'GNMV', n_getnumvariables);
    cl->AddCmd("ss_getvariableat_i", 'GVAT', n_getvariableat);
    cl->AddCmd("f_getfloatvariable_s", 'GFLV', n_getfloatvariable);
    cl->AddCmd("i_getintvariable_s", 'GINV', n_getintvariable);
    cl->AddCmd("ffff_getvectorvariable_s", 'GVCV', n_getvectorvariable);
    cl->AddCmd("s_getstringvariable_s", 'GSTV', n_getstringvariable);
    cl->AddCmd("v_setfloatvariable_sf", 'SFLV', n_setfloatvariable);
    cl->AddCmd("v_setintvariable_si", 'SINV', n_setintvariable);
    cl->AddCmd("v_setvectorvariable_sffff", 'SVCV', n_setvectorvariable);
    cl->AddCmd("v_setstringvariable_ss", 'SSTV', n_setstringvariable);
    cl->EndCmds();
}
