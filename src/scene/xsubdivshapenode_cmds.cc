//------------------------------------------------------------------------------
//  Script commands of xSubdivShapeNode. A segment size or distance of 0 or
//  less fails the command.
//------------------------------------------------------------------------------
#include "scene/xsubdivshapenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include <cfloat>

static xSubdivShapeNode* Self(void* o)
{
    return static_cast<xSubdivShapeNode*>(static_cast<xRoot*>(o));
}

// FLT_MIN is the smallest positive normalized float, so zero and negatives fail: 0.0 is refused
// and 0.001 passes.
static bool Positive(xCmd* cmd, float v, const char* what)
{
    return x_cmdrange(cmd, v, FLT_MIN, FLT_MAX, what);
}

static void n_setsegmentsize(void* o, xCmd* cmd)
{
    float s = cmd->In()->GetF();
    // The check has to come before the setter, since SetSegmentSize asserts on values of zero or
    // less; a refused value keeps the old size.
    if (!Positive(cmd, s, "segment size")) return;
    Self(o)->SetSegmentSize(s);
}

static void n_getsegmentsize(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetSegmentSize());
}

static void n_setmaxdistance(void* o, xCmd* cmd)
{
    float d = cmd->In()->GetF();
    // The same positive check applies, because SetMaxDistance asserts d > 0.
    if (!Positive(cmd, d, "maximum distance")) return;
    Self(o)->SetMaxDistance(d);
}

static void n_getmaxdistance(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetMaxDistance());
}

void xSubdivShapeNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // 'SSGS' and 'SMXD' are the codes SaveCmds writes.
    cl->AddCmd("v_setsegmentsize_f", 'SSGS', n_setsegmentsize);
    cl->AddCmd("f_getsegmentsize_v", 'GSGS', n_getsegmentsize);
    cl->AddCmd("v_setmaxdistance_f", 'SMXD', n_setmaxdistance);
    cl->AddCmd("f_getmaxdistance_v", 'GMXD', n_getmaxdistance);
    cl->EndCmds();
}
