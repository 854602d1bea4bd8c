/*
 * Defines the script commands of xEnv, a value object that holds a single value of one type. Each
 * getter and setter checks the held type first and fails the command with a message naming the
 * object and both types. A setter is also accepted while the object is still void, so the first
 * value set fixes the object's type. Float4 values travel as four separate floats, because
 * prototypes have no float4 letter.
 */
#include "kernel/xenv.h"

static xEnv* Self(void* o)
{
    // Dispatch passes the object as an xRoot pointer, so the cast goes through xRoot.
    return static_cast<xEnv*>(static_cast<xRoot*>(o));
}

static const char* TypeName(xArg::ArgType type)
{
    switch (type) {
    case xArg::Int: return "int";
    case xArg::Float: return "float";
    case xArg::String: return "string";
    case xArg::Bool: return "bool";
    case xArg::Object: return "object";
    case xArg::Float4: return "float4";
    // Every other type, such as List or Matrix, is reported as "void".
    default: return "void";
    }
}

static void n_gettype(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(TypeName(Self(o)->GetType()));
}

// The first value fixes the type: a getter needs a value of its type, a
// setter an object that is still void or holds that type.
static bool CheckType(void* o, xCmd* cmd, xArg::ArgType type, bool setter)
{
    xArg::ArgType held = Self(o)->GetType();
    if (held == type || (setter && held == xArg::Void)) return true;
    // A Float object asked for an int fails with "'name' holds type float, not int".
    cmd->Fail("'%s' holds type %s, not %s", Self(o)->GetName(), TypeName(held), TypeName(type));
    return false;
}

static void n_geti(void* o, xCmd* cmd)
{
    if (CheckType(o, cmd, xArg::Int, false)) cmd->Out()->SetI(Self(o)->GetI());
}

static void n_getf(void* o, xCmd* cmd)
{
    if (CheckType(o, cmd, xArg::Float, false)) cmd->Out()->SetF(Self(o)->GetF());
}

static void n_getb(void* o, xCmd* cmd)
{
    if (CheckType(o, cmd, xArg::Bool, false)) cmd->Out()->SetB(Self(o)->GetB());
}

static void n_gets(void* o, xCmd* cmd)
{
    if (CheckType(o, cmd, xArg::String, false)) cmd->Out()->SetS(Self(o)->GetS());
}

static void n_geto(void* o, xCmd* cmd)
{
    if (CheckType(o, cmd, xArg::Object, false)) cmd->Out()->SetO(Self(o)->GetO());
}

static void n_getf4(void* o, xCmd* cmd)
{
    if (!CheckType(o, cmd, xArg::Float4, false)) return;
    const xFloat4& f4 = Self(o)->GetF4();
    cmd->Out()->SetF(f4.x);
    cmd->Out()->SetF(f4.y);
    cmd->Out()->SetF(f4.z);
    cmd->Out()->SetF(f4.w);
}

static void n_seti(void* o, xCmd* cmd)
{
    // The input is read before the check, so the slot is consumed even when the command fails.
    int v = cmd->In()->GetI();
    if (CheckType(o, cmd, xArg::Int, true)) Self(o)->SetI(v);
}

static void n_setf(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    if (CheckType(o, cmd, xArg::Float, true)) Self(o)->SetF(v);
}

static void n_setb(void* o, xCmd* cmd)
{
    bool v = cmd->In()->GetB();
    if (CheckType(o, cmd, xArg::Bool, true)) Self(o)->SetB(v);
}

static void n_sets(void* o, xCmd* cmd)
{
    const char* v = cmd->In()->GetS();
    if (CheckType(o, cmd, xArg::String, true)) Self(o)->SetS(v);
}

static void n_seto(void* o, xCmd* cmd)
{
    xRoot* v = static_cast<xRoot*>(cmd->In()->GetO());
    if (CheckType(o, cmd, xArg::Object, true)) Self(o)->SetO(v);
}

static void n_setf4(void* o, xCmd* cmd)
{
    xFloat4 f4;
    // The four inputs are read in order x, y, z, w.
    f4.x = cmd->In()->GetF();
    f4.y = cmd->In()->GetF();
    f4.z = cmd->In()->GetF();
    f4.w = cmd->In()->GetF();
    if (CheckType(o, cmd, xArg::Float4, true)) Self(o)->SetF4(f4);
}

void xEnv_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Prototypes read as outputs, name and inputs, with "v" for none. Each four-character id must
    // differ from every id in this class and its superclasses, or EndCmds reports a collision.
    cl->AddCmd("s_gettype_v", 'GTYP', n_gettype);
    cl->AddCmd("i_geti_v", 'GETI', n_geti);
    cl->AddCmd("f_getf_v", 'GETF', n_getf);
    cl->AddCmd("b_getb_v", 'GETB', n_getb);
    cl->AddCmd("s_gets_v", 'GETS', n_gets);
    cl->AddCmd("o_geto_v", 'GETO', n_geto);
    // Returns the four components as four float outputs, in the order x, y, z, w.
    cl->AddCmd("ffff_getf4_v", 'GTV4', n_getf4);
    cl->AddCmd("v_seti_i", 'SETI', n_seti);
    cl->AddCmd("v_setf_f", 'SETF', n_setf);
    cl->AddCmd("v_setb_b", 'SETB', n_setb);
    cl->AddCmd("v_sets_s", 'SETS', n_sets);
    cl->AddCmd("v_seto_o", 'SETO', n_seto);
    cl->AddCmd("v_setf4_ffff", 'STV4', n_setf4);
    cl->EndCmds();
}
