//------------------------------------------------------------------------------
//  xGuiCheckButtonGroup script commands. An index that no child has fails
//  the line and changes nothing.
//------------------------------------------------------------------------------
#include "gui/xguicheckbuttongroup.h"
#include "kernel/xcmd.h"

static xGuiCheckButtonGroup* Self(void* o)
{
    return static_cast<xGuiCheckButtonGroup*>(static_cast<xRoot*>(o));
}

static void n_setonbuttonindex(void* o, xCmd* cmd)
{
    // The group validates the index itself. On failure nothing changes and the command fails with
    // the index in its message.
    const int index = cmd->In()->GetI();
    if (!Self(o)->SetOnButtonIndex(index)) cmd->Fail("xGuiCheckButtonGroup: invalid check button index %d!", index);
}

static void n_getonbuttonindex(void* o, xCmd* cmd)
{
    // Gives -1 when no check button is on.
    cmd->Out()->SetI(Self(o)->GetOnButtonIndex());
}

void xGuiCheckButtonGroup_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Both commands use an int index that counts only check-button children, in child order.
    cl->AddCmd("v_setonbuttonindex_i", 'SBTI', n_setonbuttonindex);
    cl->AddCmd("i_getonbuttonindex_v", 'GBTI', n_getonbuttonindex);
    cl->EndCmds();
}
