#include "kernel/xenv.h"

static xEnv* Self(void* o)
{
    return static_cast<xEnv*>(static_cast<xRoot*>(o));
}

static void n_gettype(void* o, xCmd* cmd)
{
    const char* t;
    switch (Self(o)->GetType()) {
    case xArg::Int: t = "int"; break;
    case xArg::Float: t = "float"; break;
    case xArg::String: t = "string"; break;
    case xArg::Bool: t = "bool"; break;
    case xArg::Object: t = "object"; break;
    case xArg::Float4: t = "float4"; break;
    default: t = "void"; break;
    }
    cmd->Out()->SetS(t);
}

static void n_geti(void* o, xCmd* cmd) { cmd->Out()->SetI(Self(o)->GetI()); }
static void n_getf(void* o, xCmd* cmd) { cmd->Out()->SetF(Self(o)->GetF()); }
static void n_getb(void* o, xCmd* cmd) { cmd->Out()->SetB(Self(o)->GetB()); }
static void n_gets(void* o, xCmd* cmd) { cmd->Out()->SetS(Self(o)->GetS()); }
static void n_geto(void* o, xCmd* cmd) { cmd->Out()->SetO(Self(o)->GetO()); }

static void n_getf4(void* o, xCmd* cmd)
{
    const xFloat4& f4 = Self(o)->GetF4();
    cmd->Out()->SetF(f4.x);
    cmd->Out()->SetF(f4.y);
    cmd->Out()->SetF(f4.z);
    cmd->Out()->SetF(f4.w);
}

static void n_seti(void* o, xCmd* cmd) { Self(o)->SetI(cmd->In()->GetI()); }
static void n_setf(void* o, xCmd* cmd) { Self(o)->SetF(cmd->In()->GetF()); }
static void n_setb(void* o, xCmd* cmd) { Self(o)->SetB(cmd->In()->GetB()); }
static void n_sets(void* o, xCmd* cmd) { Self(o)->SetS(cmd->In()->GetS()); }
static void n_seto(void* o, xCmd* cmd) { Self(o)->SetO(static_cast<xRoot*>(cmd->In()->GetO())); }

static void n_setf4(void* o, xCmd* cmd)
{
    xFloat4 f4;
    f4.x = cmd->In()->GetF();
    f4.y = cmd->In()->GetF();
    f4.z = cmd->In()->GetF();
    f4.w = cmd->In()->GetF();
    Self(o)->SetF4(f4);
}

void xEnv_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("s_gettype_v", 'GTYP', n_gettype);
    cl->AddCmd("i_geti_v", 'GETI', n_geti);
    cl->AddCmd("f_getf_v", 'GETF', n_getf);
    cl->AddCmd("b_getb_v", 'GETB', n_getb);
    cl->AddCmd("s_gets_v", 'GETS', n_gets);
    cl->AddCmd("o_geto_v", 'GETO', n_geto);
    cl->AddCmd("ffff_getf4_v", 'GTV4', n_getf4);
    cl->AddCmd("v_seti_i", 'SETI', n_seti);
    cl->AddCmd("v_setf_f", 'SETF', n_setf);
    cl->AddCmd("v_setb_b", 'SETB', n_setb);
    cl->AddCmd("v_sets_s", 'SETS', n_sets);
    cl->AddCmd("v_seto_o", 'SETO', n_seto);
    cl->AddCmd("v_setf4_ffff", 'STV4', n_setf4);
    cl->EndCmds();
}
