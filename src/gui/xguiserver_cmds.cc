//------------------------------------------------------------------------------
//  xGuiServer script commands.
//------------------------------------------------------------------------------
#include "gui/xguiserver.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xGuiServer* Self(void* o)
{
    return static_cast<xGuiServer*>(static_cast<xRoot*>(o));
}

static void n_setrootpath(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, path, "root path")) return;
    Self(o)->SetRootPath(path);
}

static void n_getrootpath(void* o, xCmd* cmd)
{
    const char* path = Self(o)->GetRootPath();
    cmd->Out()->SetS(path ? path : "");
}

static void n_setrootwindow(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (name && name[0] && !Self(o)->FindRootWindow(name)) {
        cmd->Fail("no window '%s' below the GUI root", name);
        return;
    }
    Self(o)->SetRootWindow((name && name[0]) ? name : nullptr);
}

static void n_getrootwindow(void* o, xCmd* cmd)
{
    const char* name = Self(o)->GetRootWindow();
    cmd->Out()->SetS(name ? name : "");
}

void xGuiServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setrootpath_s", 'SRTP', n_setrootpath);
    cl->AddCmd("s_getrootpath_v", 'GRTP', n_getrootpath);
    cl->AddCmd("v_setrootwindow_s", 'SRTW', n_setrootwindow);
    cl->AddCmd("s_getrootwindow_v", 'GRTW', n_getrootwindow);
    cl->EndCmds();
}
