/*
 * Script commands of xFileServer2. Each handler checks its text arguments with x_cmdtext or
 * x_cmdobjectname, calls the server and returns the result in cmd->Out(). Refusals go through
 * cmd->Fail.
 */
#include "kernel/xfileserver2.h"
#include "kernel/xfilenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"

static xFileServer2* Self(void* o)
{
    return static_cast<xFileServer2*>(static_cast<xRoot*>(o));
}

static void n_setassign(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* folder = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "assign name") || !x_cmdtext(cmd, folder, "folder")) return;
    // The server has logged why.
    if (!Self(o)->SetAssign(name, folder)) cmd->Fail("assign '%.64s' was not set", name);
}

static void n_getassign(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "assign name")) return;
    // An unknown assign is not a failure: the script gets the "<unknown_assign>" marker text back.
    xString value = Self(o)->GetAssign(name);
    cmd->Out()->SetS(value.Get());
}

static void n_manglepath(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    if (!x_cmdtext(cmd, path, "path")) return;
    // The result may begin with the unknown-assign marker when an assign did not resolve.
    cmd->Out()->SetS(Self(o)->ManglePath(path).Get());
}

static void n_fileexists(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    if (!x_cmdtext(cmd, path, "path")) return;
    cmd->Out()->SetB(Self(o)->FileExists(path));
}

static void n_createfilenode(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdobjectname(cmd, name, "file node name")) return;
    // Where CreateFileNode puts it; creating over an object there is fatal.
    xString path("/sys/share/files/");
    path.Append(name);
    // Paths of 512 characters or more are refused before the hierarchy is searched.
    if (path.Length() >= 512) {
        cmd->Fail("file node name is too long");
        return;
    }
    // CreateFileNode calls x_error on an occupied path, so this lookup turns that case into a
    // command failure.
    if (xKernelServer::Instance()->Lookup(path.Get())) {
        cmd->Fail("file node '%s' exists", name);
        return;
    }
    // The new node is returned as an object through the xRoot base.
    cmd->Out()->SetO(static_cast<xRoot*>(Self(o)->CreateFileNode(name)));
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
