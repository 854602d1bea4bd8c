//------------------------------------------------------------------------------
//  xGuiTickerWidget script commands (besides the text label's).
//------------------------------------------------------------------------------
#include "gui/xguitickerwidget.h"
#include "kernel/xcmd.h"

// Script commands for the ticker widget, beyond the text label's: setting and reading its scroll
// speed, and restarting its scroll. Each handler casts the untyped object pointer first to xRoot
// and then to the widget. The speed setter turns any value that is not above zero, NaN included,
// into a command failure before SetScrollSpeed's assertion is reached.
static xGuiTickerWidget* Self(void* o)
{
    return static_cast<xGuiTickerWidget*>(static_cast<xRoot*>(o));
}

static void n_setscrollspeed(void* o, xCmd* cmd)
{
    const float speed = cmd->In()->GetF();
    if (!(speed > 0.0f)) {
        cmd->Fail("xguitickerwidget: the scroll speed must be above 0");
        return;
    }
    Self(o)->SetScrollSpeed(speed);
}

static void n_getscrollspeed(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetScrollSpeed());
}

static void n_restart(void* o, xCmd*)
{
    Self(o)->Restart();
}

void xGuiTickerWidget_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setscrollspeed_f", 'SSCS', n_setscrollspeed);
    cl->AddCmd("f_getscrollspeed_v", 'GSCS', n_getscrollspeed);
    cl->AddCmd("v_restart_v", 'REST', n_restart);
    cl->EndCmds();
}
