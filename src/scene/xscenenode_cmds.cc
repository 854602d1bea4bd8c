//------------------------------------------------------------------------------
//  Script commands of xSceneNode. Arguments that would break the node's
//  invariants fail the command and change nothing.
//------------------------------------------------------------------------------
#include "scene/xscenenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The object pointer arrives as an xRoot, so it is cast to that first and only then down to the
// node.
static xSceneNode* Self(void* o)
{
    return static_cast<xSceneNode*>(static_cast<xRoot*>(o));
}

static void n_addanimator(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    // An empty path fails the command and adds no animator.
    if (!x_cmdnonempty(cmd, path, "animator path")) return;
    Self(o)->AddAnimator(path);
}

static void n_getnumanimators(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumAnimators());
}

static void n_getanimatorat(void* o, xCmd* cmd)
{
    int index = cmd->In()->GetI();
    // With no animators the range is 0..-1, so every index fails here instead of reaching
    // GetAnimatorAt's assertion.
    if (!x_cmdrange(cmd, index, 0, Self(o)->GetNumAnimators() - 1, "animator index")) return;
    cmd->Out()->SetS(Self(o)->GetAnimatorAt(index));
}

static void n_loadresources(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->LoadResources());
}

static void n_setlocalbox(void* o, xCmd* cmd)
{
    // Arguments are read in order as centre x, y, z and then extents x, y, z. This is the same
    // order n_getlocalbox writes them and SaveCmds stores them.
    vector3 c, e;
    c.x = cmd->In()->GetF();
    c.y = cmd->In()->GetF();
    c.z = cmd->In()->GetF();
    e.x = cmd->In()->GetF();
    e.y = cmd->In()->GetF();
    e.z = cmd->In()->GetF();
    Self(o)->SetLocalBox(bbox3(c, e));
}

static void n_getlocalbox(void* o, xCmd* cmd)
{
    const bbox3& box = Self(o)->GetLocalBox();
    vector3 c = box.GetCenter();
    vector3 e = box.GetExtents();
    cmd->Out()->SetF(c.x);
    cmd->Out()->SetF(c.y);
    cmd->Out()->SetF(c.z);
    cmd->Out()->SetF(e.x);
    cmd->Out()->SetF(e.y);
    cmd->Out()->SetF(e.z);
}

static void n_setrenderpri(void* o, xCmd* cmd)
{
    int pri = cmd->In()->GetI();
    // Checked here so that SetRenderPri's assertion cannot be reached from a script.
    if (!x_cmdrange(cmd, pri, xSceneNode::MinRenderPri, xSceneNode::MaxRenderPri, "render priority")) return;
    Self(o)->SetRenderPri(pri);
}

static void n_getrenderpri(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetRenderPri());
}

void xSceneNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // 'SRPR', 'SLCB' and 'ADDA' are the ids SaveCmds writes, so these three must stay in step with
    // it. Each signature string gives the output types, the command name and the input types.
    cl->AddCmd("v_addanimator_s", 'ADDA', n_addanimator);
    cl->AddCmd("i_getnumanimators_v", 'GNMA', n_getnumanimators);
    cl->AddCmd("s_getanimatorat_i", 'GAAT', n_getanimatorat);
    cl->AddCmd("b_loadresources_v", 'LORE', n_loadresources);
    cl->AddCmd("v_setlocalbox_ffffff", 'SLCB', n_setlocalbox);
    cl->AddCmd("ffffff_getlocalbox_v", 'GLCB', n_getlocalbox);
    cl->AddCmd("v_setrenderpri_i", 'SRPR', n_setrenderpri);
    cl->AddCmd("i_getrenderpri_v", 'GRPR', n_getrenderpri);
    cl->EndCmds();
}
