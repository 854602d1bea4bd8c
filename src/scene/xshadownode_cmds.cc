//------------------------------------------------------------------------------
//  Script commands of xShadowNode.
//------------------------------------------------------------------------------
#include "scene/xshadownode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The command table hands the node over as a void pointer; it is cast to xRoot first and then down
// to xShadowNode, so the pointer must have been taken from the node's xRoot base.
static xShadowNode* Self(void* o)
{
    return static_cast<xShadowNode*>(static_cast<xRoot*>(o));
}

static void n_setmesh(void* o, xCmd* cmd)
{
    // A saved node without a mesh writes no name.
    const char* name = cmd->In()->GetS();
    // SetMesh asserts on a null name, so a missing argument is passed on as an empty name.
    Self(o)->SetMesh(name ? name : "");
}

static void n_getmesh(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetMesh());
}

static void n_setgroupindex(void* o, xCmd* cmd)
{
    int group = cmd->In()->GetI();
    // Group indices outside 0 to 0xffff fail the command, and the node keeps the index it had.
    if (!x_cmdrange(cmd, group, 0, 0xffff, "mesh group index")) return;
    Self(o)->SetGroupIndex(group);
}

// The prototype takes an integer that nothing reads.
static void n_getgroupindex(void* o, xCmd* cmd)
{
    // The unused integer argument is still read, so the command's input is used up in the order
    // the prototype states.
    cmd->In()->GetI();
    cmd->Out()->SetI(Self(o)->GetGroupIndex());
}

void xShadowNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The codes 'SSHM' and 'SSMG' are the ones SaveCmds writes, so saved scenes play back through
    // these handlers.
    cl->AddCmd("v_setmesh_s", 'SSHM', n_setmesh);
    cl->AddCmd("s_getmesh_v", 'GSHM', n_getmesh);
    cl->AddCmd("v_setgroupindex_i", 'SSMG', n_setgroupindex);
    cl->AddCmd("i_getgroupindex_i", 'GSMG', n_getgroupindex);
    cl->EndCmds();
}
