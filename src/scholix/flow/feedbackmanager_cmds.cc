//------------------------------------------------------------------------------
//  FeedbackManager script commands: the resources of the feedback
//  visuals. None of them is saved.
//------------------------------------------------------------------------------
#include "scholix/flow/feedbackmanager.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The object arrives as void*; it is cast to xRoot* first and only then down to FeedbackManager,
// so static_cast applies any pointer adjustment between the base and the derived class.
static FeedbackManager* Self(void* o)
{
    return static_cast<FeedbackManager*>(static_cast<xRoot*>(o));
}

// Reads the resource name of a setter; false (the call failed) when it is
// no text.
static const char* Resource(xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    return x_cmdtext(cmd, name, "resource name") ? name : 0;
}

static void n_setidlevisual(void* o, xCmd* cmd)
{
    // The setter runs only when a resource name was read; on a failed read the visual keeps its
    // old resource.
    if (const char* r = Resource(cmd)) Self(o)->SetIdleVisual(r);
}

static void n_getidlevisual(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetIdleVisual().Get());
}

static void n_settaskvisual(void* o, xCmd* cmd)
{
    // Task, sales and strike visuals share one pool setter and getter, told apart only by the kind
    // constant passed with them.
    if (const char* r = Resource(cmd)) Self(o)->SetPoolVisual(FeedbackManager::TaskVisual, r);
}

static void n_gettaskvisual(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetPoolVisual(FeedbackManager::TaskVisual).Get());
}

static void n_setsalesvisual(void* o, xCmd* cmd)
{
    if (const char* r = Resource(cmd)) Self(o)->SetPoolVisual(FeedbackManager::SalesVisual, r);
}

static void n_getsalesvisual(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetPoolVisual(FeedbackManager::SalesVisual).Get());
}

static void n_setstrikevisual(void* o, xCmd* cmd)
{
    if (const char* r = Resource(cmd)) Self(o)->SetPoolVisual(FeedbackManager::StrikeVisual, r);
}

static void n_getstrikevisual(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetPoolVisual(FeedbackManager::StrikeVisual).Get());
}

static void n_setpoweroutvisual(void* o, xCmd* cmd)
{
    if (const char* r = Resource(cmd)) Self(o)->SetPowerOutVisual(r);
}

static void n_getpoweroutvisual(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetPowerOutVisual().Get());
}

// Rows and columns of a footprint from a script line: both at least 1.
static bool FootprintArgs(xCmd* cmd, int& rows, int& columns)
{
    rows = cmd->In()->GetI();
    columns = cmd->In()->GetI();
    // Both values must lie in 1..65536; the checks short-circuit, so with rows 0 the columns value
    // is read but never checked and the call fails.
    return x_cmdrange(cmd, rows, 1, 1 << 16, "rows") && x_cmdrange(cmd, columns, 1, 1 << 16, "columns");
}

static void n_setfirevisual(void* o, xCmd* cmd)
{
    const char* r = Resource(cmd);
    int rows, columns;
    // The string and both ints are read before anything is tested, in the order of the sii
    // signature; a bad name or footprint leaves the fire visual unchanged.
    if (!r || !FootprintArgs(cmd, rows, columns)) return;
    Self(o)->SetFireVisual(r, Footprint(rows, columns));
}

static void n_getfirevisual(void* o, xCmd* cmd)
{
    int rows, columns;
    // The footprint is input here, not output: the getter reads rows and columns and returns the
    // resource for that size.
    if (!FootprintArgs(cmd, rows, columns)) return;
    cmd->Out()->SetS(Self(o)->GetFireVisual(Footprint(rows, columns)).Get());
}

static void n_setauravisual(void* o, xCmd* cmd)
{
    const char* kind = cmd->In()->GetS();
    const char* r = cmd->In()->GetS();
    // Both strings are read before either is checked, so the argument stream is consumed in
    // signature order even when the kind is rejected.
    if (!x_cmdtext(cmd, kind, "aura kind") || !x_cmdtext(cmd, r, "resource name")) return;
    Self(o)->SetAuraVisual(FeedbackManager::AuraKindFromString(kind), r);
}

static void n_getauravisual(void* o, xCmd* cmd)
{
    const char* kind = cmd->In()->GetS();
    if (!x_cmdtext(cmd, kind, "aura kind")) return;
    cmd->Out()->SetS(Self(o)->GetAuraVisual().Get());
}

void FeedbackManager_initcmds(xClass* cl)
{
    // Each command name has the form result_name_arguments, matching what its handler reads and
    // writes; v_setfirevisual_sii returns nothing and reads a string and two ints.
    cl->BeginCmds();
    cl->AddCmd("v_setidlevisual_s", 'SIDV', n_setidlevisual);
    cl->AddCmd("s_getidlevisual_v", 'GIDV', n_getidlevisual);
    cl->AddCmd("v_settaskvisual_s", 'STDV', n_settaskvisual);
    cl->AddCmd("s_gettaskvisual_v", 'GTDV', n_gettaskvisual);
    cl->AddCmd("v_setsalesvisual_s", 'STSV', n_setsalesvisual);
    cl->AddCmd("s_getsalesvisual_v", 'GTSV', n_getsalesvisual);
    cl->AddCmd("v_setfirevisual_sii", 'STFV', n_setfirevisual);
    cl->AddCmd("s_getfirevisual_ii", 'GTFV', n_getfirevisual);
    cl->AddCmd("v_setstrikevisual_s", 'STTV', n_setstrikevisual);
    cl->AddCmd("s_getstrikevisual_v", 'GTTV', n_getstrikevisual);
    cl->AddCmd("v_setpoweroutvisual_s", 'SPOV', n_setpoweroutvisual);
    cl->AddCmd("s_getpoweroutvisual_v", 'GPOV', n_getpoweroutvisual);
    cl->AddCmd("v_setauravisual_ss", 'SAUV', n_setauravisual);
    cl->AddCmd("s_getauravisual_s", 'GAUV', n_getauravisual);
    cl->EndCmds();
}
