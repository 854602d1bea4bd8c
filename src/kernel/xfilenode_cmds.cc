#include "kernel/xfilenode.h"
#include "kernel/xcmd.h"

static xFileNode* Self(void* o)
{
    return static_cast<xFileNode*>(static_cast<xRoot*>(o));
}

static void n_open(void* o, xCmd* cmd)
{
    const char* filename = cmd->In()->GetS();
    const char* accessMode = cmd->In()->GetS();
    cmd->Out()->SetB(Self(o)->Open(filename, accessMode));
}

static void n_close(void* o, xCmd*)
{
    Self(o)->Close();
}

static void n_isopen(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsOpen());
}

static void n_puts(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->PutS(cmd->In()->GetS()));
}

void xFileNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("b_open_ss", 'OPEN', n_open);
    cl->AddCmd("v_close_v", 'CLOS', n_close);
    cl->AddCmd("b_isopen_v", 'ISOP', n_isopen);
    cl->AddCmd("b_puts_s", 'PUTS', n_puts);
    cl->EndCmds();
}
