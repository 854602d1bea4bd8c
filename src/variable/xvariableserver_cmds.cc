//------------------------------------------------------------------------------
//  xVariableServer script commands. The setters declare a variable name
//  that is not declared yet; the getters fail on a variable that the global
//  context does not hold.
//------------------------------------------------------------------------------
#include "variable/xvariableserver.h"
#include "kernel/xcmdcheck.h"

static xVariableServer* Self(void* o)
{
    // o arrives as void*. It is converted to xRoot* first and then down to the server.
    return static_cast<xVariableServer*>(static_cast<xRoot*>(o));
}

static const char* TypeName(int type)
{
    static const char* const names[] = {"void", "int", "float", "float4", "string", "object", "matrix", "vector4"};
    // Names are indexed by the numeric type. Any value outside 0 to 7 reads as "unknown" rather
    // than indexing past the table.
    return (type >= 0 && type < 8) ? names[type] : "unknown";
}

// The global record of a variable, or null; declares nothing.
static const xVariable* GlobalRecord(void* o, const char* name)
{
    // The lookup is by name only, so a getter or a refused setter leaves the declaration table
    // unchanged.
    xVariable::Handle h = Self(o)->FindVariableHandleByName(name);
    return (xVariable::InvalidHandle == h) ? nullptr : Self(o)->GetGlobalVariableContext().GetVariable(h);
}

// The variable's record in the global context, of the given type (Void:
// any type); null when the command failed.
static const xVariable* FindGlobal(void* o, xCmd* cmd, const char* name, xVariable::Type type)
{
    if (!x_cmdnonempty(cmd, name, "variable name")) return nullptr;
    const xVariable* var = GlobalRecord(o, name);
    if (!var) {
        cmd->Fail("variable '%s' does not exist in the global variable context", name);
        return nullptr;
    }
    if (type != xVariable::Void && var->GetType() != type) {
        cmd->Fail("variable '%s' holds type %s, not %s", name, TypeName(var->GetType()), TypeName(type));
        return nullptr;
    }
    return var;
}

// The handle for a setter: declared on the spot, unless a record of
// another type holds the name already (then the command fails and
// declares nothing).
static xVariable::Handle HandleToSet(void* o, xCmd* cmd, const char* name, xVariable::Type type)
{
    if (!x_cmdnonempty(cmd, name, "variable name")) return xVariable::InvalidHandle;
    const xVariable* var = GlobalRecord(o, name);
    if (var && var->GetType() != type) {
        cmd->Fail("variable '%s' holds type %s, not %s", name, TypeName(var->GetType()), TypeName(type));
        return xVariable::InvalidHandle;
    }
    // The type check runs before GetVariableHandleByName, which declares a missing name. A name
    // with no global record yet passes and is declared with code 0.
    return Self(o)->GetVariableHandleByName(name);
}

static void n_declarevariable(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* code = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, name, "variable name") || !x_cmdtext(cmd, code, "code")) return;
    xFourCC fourcc = xVariableServer::StringToFourCC(code);
    xVariable::Handle byName = Self(o)->FindVariableHandleByName(name);
    xVariable::Handle byCode = Self(o)->FindVariableHandleByFourCC(fourcc);
    // Equal handles mean either both are unknown or both point at the same declaration, the only
    // cases where DeclareVariable succeeds. Checking here makes the command fail instead of
    // raising DeclareVariable's error. For example, a known name requested with a new code gives
    // one valid and one invalid handle.
    if (byName != byCode) {
        char buf[5];
        cmd->Fail("inconsistent variable declaration '%s'/'%s': the name or the code is used already", name,
                  xVariableServer::FourCCToString(fourcc, buf, sizeof(buf)));
        return;
    }
    Self(o)->DeclareVariable(name, fourcc);
}

static void n_getnumvariables(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumVariables());
}

static void n_getvariableat(void* o, xCmd* cmd)
{
    int index = cmd->In()->GetI();
    // GetVariableAt checks no bounds, so the index is checked here.
    if (index < 0 || index >= Self(o)->GetNumVariables()) {
        cmd->Fail("there is no variable at index %d (%d declared)", index, Self(o)->GetNumVariables());
        return;
    }
    const char* name;
    xFourCC fourcc;
    Self(o)->GetVariableAt(index, name, fourcc);
    char buf[5];
    // A declaration made by name only has code 0, whose four zero bytes print as an empty string.
    // A missing name prints empty too.
    cmd->Out()->SetS(name ? name : "");
    cmd->Out()->SetS(xVariableServer::FourCCToString(fourcc, buf, sizeof(buf)));
}

static void n_getfloatvariable(void* o, xCmd* cmd)
{
    const xVariable* var = FindGlobal(o, cmd, cmd->In()->GetS(), xVariable::Float);
    // A getter outputs nothing when FindGlobal fails, and the command is already marked as failed.
    if (var) cmd->Out()->SetF(var->GetFloat());
}

static void n_getintvariable(void* o, xCmd* cmd)
{
    const xVariable* var = FindGlobal(o, cmd, cmd->In()->GetS(), xVariable::Int);
    if (var) cmd->Out()->SetI(var->GetInt());
}

static void n_getvectorvariable(void* o, xCmd* cmd)
{
    // Any type: the record's 16 value bytes as four floats.
    const xVariable* var = FindGlobal(o, cmd, cmd->In()->GetS(), xVariable::Void);
    if (!var) return;
    vector4 v = var->GetRawVector4();
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

static void n_getstringvariable(void* o, xCmd* cmd)
{
    const xVariable* var = FindGlobal(o, cmd, cmd->In()->GetS(), xVariable::String);
    if (var) cmd->Out()->SetS(var->GetString());
}

static void n_setfloatvariable(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    float value = cmd->In()->GetF();
    xVariable::Handle h = HandleToSet(o, cmd, name, xVariable::Float);
    // The first set creates the global record. Any existing record was already checked for type.
    if (h != xVariable::InvalidHandle) Self(o)->SetFloatVariable(h, value);
}

static void n_setintvariable(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int value = cmd->In()->GetI();
    xVariable::Handle h = HandleToSet(o, cmd, name, xVariable::Int);
    if (h != xVariable::InvalidHandle) Self(o)->SetIntVariable(h, value);
}

static void n_setvectorvariable(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    xVariable::Handle h = HandleToSet(o, cmd, name, xVariable::Vector4);
    if (h != xVariable::InvalidHandle) Self(o)->SetVectorVariable(h, v);
}

static void n_setstringvariable(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* value = cmd->In()->GetS();
    // The value is checked before the handle, so a bad value declares no name.
    if (!x_cmdtext(cmd, value, "value")) return;
    xVariable::Handle h = HandleToSet(o, cmd, name, xVariable::String);
    if (h != xVariable::InvalidHandle) Self(o)->SetStringVariable(h, value);
}

void xVariableServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Each signature is output types, command name and input types joined by underscores, with v
    // meaning none. Each command also gets a four-character code.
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
