//------------------------------------------------------------------------------
//  Script commands of xSwingShapeNode. The angle crosses in degrees; a
//  swing time of 0 or less fails the command.
//------------------------------------------------------------------------------
#include "nature/xswingshapenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "mathlib/xmath.h"
#include <cfloat>

static xSwingShapeNode* Self(void* o)
{
    return static_cast<xSwingShapeNode*>(static_cast<xRoot*>(o));
}

// In double precision, so that a whole number of degrees comes back as set.
static void n_setswingangle(void* o, xCmd* cmd)
{
    Self(o)->SetSwingAngle((float)(cmd->In()->GetF() * X_PI / 180.0));
}

static void n_getswingangle(void* o, xCmd* cmd)
{
    cmd->Out()->SetF((float)(Self(o)->GetSwingAngle() * 180.0 / X_PI));
}

static void n_setswingtime(void* o, xCmd* cmd)
{
    float t = cmd->In()->GetF();
    if (!x_cmdrange(cmd, t, FLT_MIN, FLT_MAX, "swing time")) return;
    Self(o)->SetSwingTime(t);
}

static void n_getswingtime(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetSwingTime());
}

void xSwingShapeNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setswingangle_f", 'SSWA', n_setswingangle);
    cl->AddCmd("f_getswingangle_v", 'GSWA', n_getswingangle);
    cl->AddCmd("v_setswingtime_f", 'SSWT', n_setswingtime);
    cl->AddCmd("f_getswingtime_v", 'GSWT', n_getswingtime);
    cl->EndCmds();
}
