//------------------------------------------------------------------------------
//  Script commands of xAnimator: channel and loop type.
//------------------------------------------------------------------------------
#include "anim2/xanimator.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// Commands receive the object as void*; it is cast to xRoot first and only then down to xAnimator.
static xAnimator* Self(void* o)
{
    return static_cast<xAnimator*>(static_cast<xRoot*>(o));
}

static void n_setchannel(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // When x_cmdtext returns false the command ends without touching the animator.
    if (!x_cmdtext(cmd, name, "channel name")) return;
    Self(o)->SetChannel(name);
}

static void n_getchannel(void* o, xCmd* cmd)
{
    const char* name = Self(o)->GetChannel();
    // GetChannel returns null when no channel is bound, and that null is what the command hands
    // out.
    cmd->Out()->SetS(name);
}

static void n_setlooptype(void* o, xCmd* cmd)
{
    const char* text = cmd->In()->GetS();
    if (!x_cmdtext(cmd, text, "loop type")) return;
    Self(o)->SetLoopType(xAnimator::StringToLoopType(text));
}

static void n_getlooptype(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(xAnimator::LoopTypeToString(Self(o)->GetLoopType()));
}

void xAnimator_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // SCHN and SLPT are the ids SaveCmds writes, so a saved animator is rebuilt through these
    // handlers.
    cl->AddCmd("v_setchannel_s", 'SCHN', n_setchannel);
    cl->AddCmd("s_getchannel_v", 'GCHN', n_getchannel);
    cl->AddCmd("v_setlooptype_s", 'SLPT', n_setlooptype);
    cl->AddCmd("s_getlooptype_v", 'GLPT', n_getlooptype);
    cl->EndCmds();
}
