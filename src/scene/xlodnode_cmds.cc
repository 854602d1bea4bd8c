//------------------------------------------------------------------------------
//  Script commands of xLodNode. A threshold index outside the list fails
//  the command.
//------------------------------------------------------------------------------
#include "scene/xlodnode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xLodNode* Self(void* o)
{
    return static_cast<xLodNode*>(static_cast<xRoot*>(o));
}

static void n_appendthreshold(void* o, xCmd* cmd)
{
    Self(o)->AppendThreshold(cmd->In()->GetF());
}

static void n_getthreshold(void* o, xCmd* cmd)
{
    int i = cmd->In()->GetI();
    // Valid indices run from 0 to GetNumThresholds() - 1. With no thresholds the upper bound is
    // -1, so every index fails.
    if (!x_cmdrange(cmd, i, 0, Self(o)->GetNumThresholds() - 1, "threshold index")) return;
    cmd->Out()->SetF(Self(o)->GetThreshold(i));
}

static void n_setmindistance(void* o, xCmd* cmd)
{
    Self(o)->SetMinDistance(cmd->In()->GetF());
}

static void n_getmindistance(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetMinDistance());
}

static void n_setmaxdistance(void* o, xCmd* cmd)
{
    Self(o)->SetMaxDistance(cmd->In()->GetF());
}

static void n_getmaxdistance(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetMaxDistance());
}

void xLodNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // SaveCmds writes one 'ATHR' per threshold, in order, so running a saved script appends them
    // back in the same order.
    cl->AddCmd("v_appendthreshold_f", 'ATHR', n_appendthreshold);
    cl->AddCmd("f_getthreshold_i", 'GTHR', n_getthreshold);
    cl->AddCmd("v_setmindistance_f", 'SMID', n_setmindistance);
    cl->AddCmd("f_getmindistance_v", 'GMID', n_getmindistance);
    cl->AddCmd("v_setmaxdistance_f", 'SMAD', n_setmaxdistance);
    // The getter's name is spelled so in saved and shipped scripts.
    cl->AddCmd("f_getmaydistance_v", 'GMAD', n_getmaxdistance);
    cl->EndCmds();
}
