//------------------------------------------------------------------------------
//  xGuiWidget script commands. The rectangle's arguments come as left,
//  right, top, bottom.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xcmd.h"
#include <cmath>

static xGuiWidget* Self(void* o)
{
    return static_cast<xGuiWidget*>(static_cast<xRoot*>(o));
}

static void n_setrect(void* o, xCmd* cmd)
{
    float left = cmd->In()->GetF();
    float right = cmd->In()->GetF();
    float top = cmd->In()->GetF();
    float bottom = cmd->In()->GetF();
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) {
        cmd->Fail("a rectangle needs four finite numbers");
        return;
    }
    Self(o)->SetRect(xGuiRect(left, top, right, bottom));
}

static void n_getrect(void* o, xCmd* cmd)
{
    const xGuiRect& r = Self(o)->GetRect();
    cmd->Out()->SetF(r.left);
    cmd->Out()->SetF(r.right);
    cmd->Out()->SetF(r.top);
    cmd->Out()->SetF(r.bottom);
}

void xGuiWidget_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setrect_ffff", 'STPS', n_setrect);
    cl->AddCmd("ffff_getrect_v", 'GTPS', n_getrect);
    cl->EndCmds();
}
