//------------------------------------------------------------------------------
//  xGuiCheckButton script commands (besides the text label's).
//------------------------------------------------------------------------------
#include "gui/xguicheckbutton.h"
#include "kernel/xcmd.h"

static xGuiCheckButton* Self(void* o)
{
    // The command layer passes the object as void*; going through xRoot first yields the correct
    // pointer for the derived class.
    return static_cast<xGuiCheckButton*>(static_cast<xRoot*>(o));
}

static void n_setstate(void* o, xCmd* cmd)
{
    Self(o)->SetState(cmd->In()->GetB());
}

static void n_getstate(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetState());
}

void xGuiCheckButton_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The handlers read a bool for setstate and write a bool for getstate, matching the b in each
    // signature.
    cl->AddCmd("v_setstate_b", 'STST', n_setstate);
    cl->AddCmd("b_getstate_v", 'GTST', n_getstate);
    cl->EndCmds();
}
