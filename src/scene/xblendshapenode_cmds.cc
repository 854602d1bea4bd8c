//------------------------------------------------------------------------------
//  Script commands of xBlendShapeNode. A shape index outside 0..6 fails
//  the command.
//------------------------------------------------------------------------------
#include "scene/xblendshapenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xBlendShapeNode* Self(void* o)
{
    // Command handlers receive the object as void*, so it is cast through xRoot to the node class.
    return static_cast<xBlendShapeNode*>(static_cast<xRoot*>(o));
}

static bool ShapeIndex(xCmd* cmd, int i)
{
    // Fails the command unless i lies in 0 to MaxShapes - 1, so the node's asserting accessors
    // never get an index outside that range.
    return x_cmdrange(cmd, i, 0, xBlendShapeNode::MaxShapes - 1, "shape index");
}

static void n_setmeshat(void* o, xCmd* cmd)
{
    // Both arguments are read, in signature order, before the index is checked.
    int i = cmd->In()->GetI();
    const char* path = cmd->In()->GetS();
    if (!ShapeIndex(cmd, i)) return;
    Self(o)->SetMeshAt(i, path);
}

static void n_getmeshat(void* o, xCmd* cmd)
{
    int i = cmd->In()->GetI();
    if (!ShapeIndex(cmd, i)) return;
    cmd->Out()->SetS(Self(o)->GetMeshAt(i));
}

static void n_getnumshapes(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumShapes());
}

static void n_setgroupindex(void* o, xCmd* cmd)
{
    Self(o)->SetGroupIndex(cmd->In()->GetI());
}

static void n_getgroupindex(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetGroupIndex());
}

static void n_setlocalboxat(void* o, xCmd* cmd)
{
    // The six floats are the box's centre and then its extents. This is the order getlocalboxat
    // returns and SaveCmds writes.
    int i = cmd->In()->GetI();
    vector3 c, e;
    c.x = cmd->In()->GetF();
    c.y = cmd->In()->GetF();
    c.z = cmd->In()->GetF();
    e.x = cmd->In()->GetF();
    e.y = cmd->In()->GetF();
    e.z = cmd->In()->GetF();
    if (!ShapeIndex(cmd, i)) return;
    Self(o)->SetLocalBoxAt(i, bbox3(c, e));
}

static void n_getlocalboxat(void* o, xCmd* cmd)
{
    int i = cmd->In()->GetI();
    if (!ShapeIndex(cmd, i)) return;
    const bbox3& b = Self(o)->GetLocalBoxAt(i);
    const vector3 c = b.GetCenter();
    const vector3 e = b.GetExtents();
    cmd->Out()->SetF(c.x);
    cmd->Out()->SetF(c.y);
    cmd->Out()->SetF(c.z);
    cmd->Out()->SetF(e.x);
    cmd->Out()->SetF(e.y);
    cmd->Out()->SetF(e.z);
}

static void n_setweightat(void* o, xCmd* cmd)
{
    int i = cmd->In()->GetI();
    float w = cmd->In()->GetF();
    if (!ShapeIndex(cmd, i)) return;
    Self(o)->SetWeightAt(i, w);
}

static void n_getweightat(void* o, xCmd* cmd)
{
    int i = cmd->In()->GetI();
    if (!ShapeIndex(cmd, i)) return;
    cmd->Out()->SetF(Self(o)->GetWeightAt(i));
}

// Each signature reads as outputs, name, inputs: 'v_setmeshat_is' takes an int and a string and
// returns nothing. SaveCmds writes these four-character codes into saved scripts.
void xBlendShapeNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmeshat_is", 'SMSA', n_setmeshat);
    cl->AddCmd("s_getmeshat_i", 'GMSA', n_getmeshat);
    cl->AddCmd("i_getnumshapes_v", 'GNMS', n_getnumshapes);
    cl->AddCmd("v_setgroupindex_i", 'SGRI', n_setgroupindex);
    cl->AddCmd("i_getgroupindex_v", 'GGRI', n_getgroupindex);
    cl->AddCmd("v_setlocalboxat_iffffff", 'SLBA', n_setlocalboxat);
    cl->AddCmd("ffffff_getlocalboxat_i", 'GLBA', n_getlocalboxat);
    cl->AddCmd("v_setweightat_if", 'SWEA', n_setweightat);
    cl->AddCmd("f_getweightat_i", 'GWEA', n_getweightat);
    cl->EndCmds();
}
