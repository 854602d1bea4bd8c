//------------------------------------------------------------------------------
//  Script commands of xBlendShapeAnimator. A negative group fails the
//  command.
//------------------------------------------------------------------------------
#include "anim2/xblendshapeanimator.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The object pointer arrives as void*; it is cast to xRoot* first and only then down to the
// animator, so the compiler applies any base-class offset, which a direct cast from void* would
// skip.
static xBlendShapeAnimator* Self(void* o)
{
    return static_cast<xBlendShapeAnimator*>(static_cast<xRoot*>(o));
}

static void n_setanimation(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A rejected name returns before SetAnimation, so the animator keeps its current animation.
    if (!x_cmdtext(cmd, name, "animation name")) return;
    Self(o)->SetAnimation(name);
}

static void n_getanimation(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetAnimation());
}

static void n_setanimationgroup(void* o, xCmd* cmd)
{
    int group = cmd->In()->GetI();
    // The upper bound is the largest int, so only the lower bound of 0 can reject a value. The
    // group is not checked against the animation's groups here; Animate warns about that when it
    // runs.
    if (!x_cmdrange(cmd, group, 0, 0x7fffffff, "animation group")) return;
    Self(o)->SetAnimationGroup(group);
}

static void n_getanimationgroup(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetAnimationGroup());
}

// Each signature lists output types before the name and input types after it, in the order the
// handler calls Get/Set. 'SANI' and 'SANG' are the codes SaveCmds writes, so changing one here
// stops saved scripts from replaying it.
void xBlendShapeAnimator_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setanimation_s", 'SANI', n_setanimation);
    cl->AddCmd("s_getanimation_v", 'GANI', n_getanimation);
    cl->AddCmd("v_setanimationgroup_i", 'SANG', n_setanimationgroup);
    cl->AddCmd("i_getanimationgroup_v", 'GANG', n_getanimationgroup);
    cl->EndCmds();
}
