//------------------------------------------------------------------------------
//  xGuiDragBox script commands.
//------------------------------------------------------------------------------
#include "gui/xguidragbox.h"
#include "kernel/xcmd.h"

static xGuiDragBox* Self(void* o)
{
    return static_cast<xGuiDragBox*>(static_cast<xRoot*>(o));
}

static void n_setdragthreshold(void* o, xCmd* cmd)
{
    const float s = cmd->In()->GetF();
    // Written as a negated comparison so that NaN fails along with zero and negative values;
    // rejecting them here keeps the assertion in SetDragThreshold from firing on script input.
    if (!(s > 0.0f)) {
        cmd->Fail("xguidragbox: the drag threshold must be above 0");
        return;
    }
    Self(o)->SetDragThreshold(s);
}

static void n_getdragthreshold(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetDragThreshold());
}

void xGuiDragBox_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The prototype strings match the handlers below: the setter takes one float and returns
    // nothing, and the getter takes nothing and returns one float.
    cl->AddCmd("v_setdragthreshold_f", 'SDTS', n_setdragthreshold);
    cl->AddCmd("f_getdragthreshold_v", 'GDTS', n_getdragthreshold);
    cl->EndCmds();
}
