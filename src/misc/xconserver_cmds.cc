//------------------------------------------------------------------------------
//  xConServer script commands.
//------------------------------------------------------------------------------
#include "misc/xconserver.h"
#include "kernel/xcmdcheck.h"

// Every command gets its object as a void pointer to the xRoot part. It is cast back to xRoot
// first and only then down to xConServer.
static xConServer* Self(void* o)
{
    return static_cast<xConServer*>(static_cast<xRoot*>(o));
}

static void n_open(void* o, xCmd*) { Self(o)->Open(); }
static void n_close(void* o, xCmd*) { Self(o)->Close(); }
static void n_toggle(void* o, xCmd*) { Self(o)->Toggle(); }

static void n_watch(void* o, xCmd* cmd)
{
    const char* pattern = cmd->In()->GetS();
    // The pattern reaches Watch only when x_cmdtext returns true for it.
    if (x_cmdtext(cmd, pattern, "watch pattern")) Self(o)->Watch(pattern);
}

static void n_unwatch(void* o, xCmd*) { Self(o)->Unwatch(); }

void xConServer_initcmds(xClass* cl)
{
    // Registers the five commands between BeginCmds and EndCmds. Each one gets a name string and a
    // four-character code, and each handler above forwards to the matching xConServer method.
    cl->BeginCmds();
    cl->AddCmd("v_open_v", 'OCON', n_open);
    cl->AddCmd("v_close_v", 'CCON', n_close);
    cl->AddCmd("v_toggle_v", 'TCON', n_toggle);
    cl->AddCmd("v_watch_s", 'WTCH', n_watch);
    cl->AddCmd("v_unwatch_v", 'UWTC', n_unwatch);
    cl->EndCmds();
}
