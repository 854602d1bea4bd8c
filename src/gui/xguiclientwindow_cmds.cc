//------------------------------------------------------------------------------
//  xGuiClientWindow script commands.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// Script commands for xGuiClientWindow. Each handler casts the opaque object pointer through xRoot
// to the window. It then reads its single argument from the command's input, or writes its result
// to the output, and calls the matching getter or setter. xGuiClientWindow_initcmds registers the
// eight handlers between BeginCmds and EndCmds, each under a signature string and a four-character
// id. The title setter passes the string through x_cmdtext first and changes the title only when
// that check returns true.
static xGuiClientWindow* Self(void* o)
{
    return static_cast<xGuiClientWindow*>(static_cast<xRoot*>(o));
}

static void n_setmovable(void* o, xCmd* cmd)
{
    Self(o)->SetMovable(cmd->In()->GetB());
}

static void n_ismovable(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsMovable());
}

static void n_setresizable(void* o, xCmd* cmd)
{
    Self(o)->SetResizable(cmd->In()->GetB());
}

static void n_isresizable(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsResizable());
}

static void n_setclosebutton(void* o, xCmd* cmd)
{
    Self(o)->SetCloseButton(cmd->In()->GetB());
}

static void n_hasclosebutton(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->HasCloseButton());
}

static void n_settitle(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    if (x_cmdtext(cmd, text, "title")) Self(o)->SetTitle(text);
}

static void n_gettitle(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetTitle());
}

void xGuiClientWindow_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmovable_b", 'SMOV', n_setmovable);
    cl->AddCmd("b_ismovable_v", 'ISMV', n_ismovable);
    cl->AddCmd("v_setresizable_b", 'SRES', n_setresizable);
    cl->AddCmd("b_isresizable_v", 'ISRS', n_isresizable);
    cl->AddCmd("v_setclosebutton_b", 'SCLB', n_setclosebutton);
    cl->AddCmd("b_hasclosebutton_v", 'GCLB', n_hasclosebutton);
    cl->AddCmd("v_settitle_s", 'STIT', n_settitle);
    cl->AddCmd("s_gettitle_v", 'GTIT', n_gettitle);
    cl->EndCmds();
}
