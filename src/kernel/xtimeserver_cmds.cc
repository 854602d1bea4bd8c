#include "kernel/xtimeserver.h"
#include "kernel/xcmdcheck.h"

// The clock counts nanoseconds in 64 bits: a time beyond about 290 years
// cannot be held. Scripts get a generous range below that.
static const double kMaxTime = 1.0e9;
// A frame step (locked or waited) of more than an hour is no frame: a
// trigger would sleep for hours, or the locked clock run out of range.
static const double kMaxStep = 3600.0;

static xTimeServer* Self(void* o)
{
    return static_cast<xTimeServer*>(static_cast<xRoot*>(o));
}

static void n_resettime(void* o, xCmd*) { Self(o)->ResetTime(); }
static void n_stoptime(void* o, xCmd*) { Self(o)->StopTime(); }
static void n_starttime(void* o, xCmd*) { Self(o)->StartTime(); }
static void n_gettime(void* o, xCmd* cmd) { cmd->Out()->SetF((float)Self(o)->GetTime()); }

static void n_settime(void* o, xCmd* cmd)
{
    float t = cmd->In()->GetF();
    if (x_cmdrange(cmd, t, -kMaxTime, kMaxTime, "time")) Self(o)->SetTime(t);
}

static void n_lockdeltat(void* o, xCmd* cmd)
{
    float dt = cmd->In()->GetF();
    if (x_cmdrange(cmd, dt, 0.0, kMaxStep, "lock step")) Self(o)->LockDeltaT(dt);
}

static void n_waitdeltat(void* o, xCmd* cmd)
{
    float dt = cmd->In()->GetF();
    if (x_cmdrange(cmd, dt, 0.0, kMaxStep, "wait step")) Self(o)->WaitDeltaT(dt);
}

static void n_getlockdeltat(void* o, xCmd* cmd) { cmd->Out()->SetF((float)Self(o)->GetLockDeltaT()); }
static void n_getwaitdeltat(void* o, xCmd* cmd) { cmd->Out()->SetF((float)Self(o)->GetWaitDeltaT()); }
static void n_enableframetime(void* o, xCmd*) { Self(o)->EnableFrameTime(); }
static void n_disableframetime(void* o, xCmd*) { Self(o)->DisableFrameTime(); }
static void n_getframetime(void* o, xCmd* cmd) { cmd->Out()->SetF((float)Self(o)->GetFrameTime()); }

void xTimeServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_resettime_v", 'REST', n_resettime);
    cl->AddCmd("v_stoptime_v", 'STOP', n_stoptime);
    cl->AddCmd("v_starttime_v", 'STRT', n_starttime);
    cl->AddCmd("f_gettime_v", 'GETT', n_gettime);
    cl->AddCmd("v_settime_f", 'SETT', n_settime);
    cl->AddCmd("v_lockdeltat_f", 'LDLT', n_lockdeltat);
    cl->AddCmd("v_waitdeltat_f", 'WTDT', n_waitdeltat);
    cl->AddCmd("f_getlockdeltat_v", 'GLDT', n_getlockdeltat);
    cl->AddCmd("f_getwaitdeltat_v", 'GWDT', n_getwaitdeltat);
    cl->AddCmd("v_enableframetime_v", 'ENFT', n_enableframetime);
    cl->AddCmd("v_disableframetime_v", 'DSFT', n_disableframetime);
    cl->AddCmd("f_getframetime_v", 'GTFT', n_getframetime);
    cl->EndCmds();
}
