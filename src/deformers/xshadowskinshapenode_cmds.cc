//------------------------------------------------------------------------------
//  Script commands of xShadowSkinShapeNode.
//------------------------------------------------------------------------------
#include "deformers/xshadowskinshapenode.h"
#include "kernel/xcmd.h"

// The kernel hands the object over as void*. It is cast back to xRoot first and then down to the
// node class, so the pointer passed in must point at an xRoot.
static xShadowSkinShapeNode* Self(void* o)
{
    return static_cast<xShadowSkinShapeNode*>(static_cast<xRoot*>(o));
}

static void n_setmesh(void* o, xCmd* cmd)
{
    // A saved node without a mesh writes no name.
    const char* name = cmd->In()->GetS();
    Self(o)->SetMesh(name ? name : "");
}

static void n_getmesh(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetMesh());
}

// A missing path becomes the empty string, because SetSkinAnimator asserts on null.
static void n_setskinanimator(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    Self(o)->SetSkinAnimator(path ? path : "");
}

static void n_getskinanimator(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetSkinAnimator());
}

// The set-mesh and set-animator ids here are the ones SaveCmds writes. A saved node therefore
// replays through these two setters, mesh first.
void xShadowSkinShapeNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setmesh_s", 'SSHM', n_setmesh);
    cl->AddCmd("s_getmesh_v", 'GSHM', n_getmesh);
    cl->AddCmd("v_setskinanimator_s", 'SSKA', n_setskinanimator);
    cl->AddCmd("s_getskinanimator_v", 'GSKA', n_getskinanimator);
    cl->EndCmds();
}
