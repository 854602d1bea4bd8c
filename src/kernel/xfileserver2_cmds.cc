#include "kernel/xfileserver2.h"
#include "kernel/xfilenode.h"
#include "kernel/xcmd.h"

static xFileServer2* Self(void* o)
{
    return static_cast<xFileServer2*>(static_cast<xRoot*>(o));
}

static void n_setassign(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* folder = cmd->In()->GetS();
    Self(o)->SetAssign(name, folder);
}

static void n_getassign(void* o, xCmd* cmd)
{
    xString value = Self(o)->GetAssign(cmd->In()->GetS());
    cmd->Out()->SetS(value.Get());
}

static void n_manglepath(void* o, xCmd* cmd)
{
    xString path = Self(o)->ManglePath(cmd->In()->GetS());
    cmd->Out()->SetS(path.Get());
}

static void n_fileexists(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->FileExists(cmd->In()->GetS()));
}

static void n_createfilenode(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(static_cast<xRoot*>(Self(o)->CreateFileNode(cmd->In()->GetS())));
}

void xFileServer2_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setassign_ss", 'SASS', n_setassign);
    cl->AddCmd("s_getassign_s", 'GASS', n_getassign);
    cl->AddCmd("s_manglepath_s", 'MNGP', n_manglepath);
    cl->AddCmd("b_fileexists_s", 'FLEX', n_fileexists);
    cl->AddCmd("o_createfilenode_s", 'CFLN', n_createfilenode);
    cl->EndCmds();
}
