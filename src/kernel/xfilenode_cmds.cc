/*
 * Script commands of xFileNode. Each handler reads its arguments from cmd->In(), rejects bad text
 * through x_cmdtext, checks the open state with CheckOpen, then calls the node and puts any result
 * in cmd->Out().
 */
#include "kernel/xfilenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xFileNode* Self(void* o)
{
    return static_cast<xFileNode*>(static_cast<xRoot*>(o));
}

// Passes when the node's open state equals mustBeOpen; otherwise it fails the command with a
// message.
static bool CheckOpen(void* o, xCmd* cmd, bool mustBeOpen)
{
    if (Self(o)->IsOpen() == mustBeOpen) return true;
    cmd->Fail(mustBeOpen ? "no file is open" : "a file is open already");
    return false;
}

static void n_open(void* o, xCmd* cmd)
{
    const char* filename = cmd->In()->GetS();
    const char* accessMode = cmd->In()->GetS();
    if (!x_cmdtext(cmd, filename, "file name") || !x_cmdtext(cmd, accessMode, "access mode")) return;
    // Opening while a file is open is turned into a command failure, since xFileNode::Open asserts
    // that no file is held.
    if (!CheckOpen(o, cmd, false)) return;
    cmd->Out()->SetB(Self(o)->Open(filename, accessMode));
}

static void n_close(void* o, xCmd* cmd)
{
    // Closing a closed node fails the command instead of reaching the assertion in Close.
    if (CheckOpen(o, cmd, true)) Self(o)->Close();
}

static void n_isopen(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsOpen());
}

static void n_puts(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    if (!x_cmdtext(cmd, text, "text") || !CheckOpen(o, cmd, true)) return;
    cmd->Out()->SetB(Self(o)->PutS(text));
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
