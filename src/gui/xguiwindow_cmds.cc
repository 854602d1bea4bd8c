//------------------------------------------------------------------------------
//  xGuiWindow script commands.
//------------------------------------------------------------------------------
#include "gui/xguiwindow.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The handler's object arrives as a void* that holds an xRoot*; casting to xRoot* first and then
// down to xGuiWindow lets the compiler apply any base-class offset.
static xGuiWindow* Self(void* o)
{
    return static_cast<xGuiWindow*>(static_cast<xRoot*>(o));
}

static void n_setescapecommand(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    // Only text that x_cmdtext accepts reaches SetEscapeCommand, whose assertion would stop on a
    // null pointer.
    if (x_cmdtext(cmd, text, "escape command")) Self(o)->SetEscapeCommand(text);
}

static void n_getescapecommand(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetEscapeCommand());
}

static void n_setmodal(void* o, xCmd* cmd)
{
    Self(o)->SetModal(cmd->In()->GetB());
}

static void n_ismodal(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsModal());
}

static void n_setdismissed(void* o, xCmd* cmd)
{
    Self(o)->SetDismissed(cmd->In()->GetB());
}

static void n_isdismissed(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsDismissed());
}

void xGuiWindow_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Each prototype reads as result letter, command name and argument letters, matching the GetS,
    // SetS, GetB and SetB calls in the handlers above.
    cl->AddCmd("v_setescapecommand_s", 'SESH', n_setescapecommand);
    cl->AddCmd("s_getescapecommand_v", 'GESH', n_getescapecommand);
    cl->AddCmd("v_setmodal_b", 'SMOD', n_setmodal);
    cl->AddCmd("b_ismodal_v", 'ISMD', n_ismodal);
    cl->AddCmd("v_setdismissed_b", 'SDIS', n_setdismissed);
    cl->AddCmd("b_isdismissed_v", 'ISDS', n_isdismissed);
    cl->EndCmds();
}
