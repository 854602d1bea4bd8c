//------------------------------------------------------------------------------
//  Script commands of xTransformNode. Angles cross in degrees.
//------------------------------------------------------------------------------
#include "scene/xtransformnode.h"
#include "kernel/xcmd.h"
#include "mathlib/xmath.h"

static xTransformNode* Self(void* o)
{
    return static_cast<xTransformNode*>(static_cast<xRoot*>(o));
}

// The components are read in separate statements because argument evaluation order within one
// expression is unspecified, and x, y, z must be taken in that order.
static vector3 In3(xCmd* cmd)
{
    vector3 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    return v;
}

static void Out3(xCmd* cmd, const vector3& v)
{
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
}

static void n_setactive(void* o, xCmd* cmd)
{
    // The setter and getter commands here are thin wrappers over the node's accessors.
    Self(o)->SetActive(cmd->In()->GetB());
}

static void n_getactive(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetActive());
}

static void n_setlockviewer(void* o, xCmd* cmd)
{
    Self(o)->SetLockViewer(cmd->In()->GetB());
}

static void n_getlockviewer(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->GetLockViewer());
}

static void n_setposition(void* o, xCmd* cmd)
{
    Self(o)->SetPosition(In3(cmd));
}

static void n_setposx(void* o, xCmd* cmd)
{
    // The current position is read and only x is replaced, so y and z are kept; setposy and
    // setposz work the same way.
    vector3 p = Self(o)->GetPosition();
    p.x = cmd->In()->GetF();
    Self(o)->SetPosition(p);
}

static void n_setposy(void* o, xCmd* cmd)
{
    vector3 p = Self(o)->GetPosition();
    p.y = cmd->In()->GetF();
    Self(o)->SetPosition(p);
}

static void n_setposz(void* o, xCmd* cmd)
{
    vector3 p = Self(o)->GetPosition();
    p.z = cmd->In()->GetF();
    Self(o)->SetPosition(p);
}

static void n_getposition(void* o, xCmd* cmd)
{
    Out3(cmd, Self(o)->GetPosition());
}

static void n_seteuler(void* o, xCmd* cmd)
{
    vector3 d = In3(cmd);
    // Script values are degrees and the node stores radians; 90 becomes about 1.5708.
    Self(o)->SetEuler(vector3(x_deg2rad(d.x), x_deg2rad(d.y), x_deg2rad(d.z)));
}

static void n_seteulerx(void* o, xCmd* cmd)
{
    // Only x changes here; the other two stored angles stay in radians.
    vector3 e = Self(o)->GetEuler();
    e.x = x_deg2rad(cmd->In()->GetF());
    Self(o)->SetEuler(e);
}

static void n_seteulery(void* o, xCmd* cmd)
{
    vector3 e = Self(o)->GetEuler();
    e.y = x_deg2rad(cmd->In()->GetF());
    Self(o)->SetEuler(e);
}

static void n_seteulerz(void* o, xCmd* cmd)
{
    vector3 e = Self(o)->GetEuler();
    e.z = x_deg2rad(cmd->In()->GetF());
    Self(o)->SetEuler(e);
}

static void n_geteuler(void* o, xCmd* cmd)
{
    const vector3& e = Self(o)->GetEuler();
    // The stored radians are converted back to degrees, so a value set as 90 reads back as 90
    // within float rounding.
    Out3(cmd, vector3(x_rad2deg(e.x), x_rad2deg(e.y), x_rad2deg(e.z)));
}

static void n_setquat(void* o, xCmd* cmd)
{
    // The component order is x, y, z, w, matching getquat and SaveCmds.
    quaternion q;
    q.x = cmd->In()->GetF();
    q.y = cmd->In()->GetF();
    q.z = cmd->In()->GetF();
    q.w = cmd->In()->GetF();
    Self(o)->SetQuat(q);
}

static void n_getquat(void* o, xCmd* cmd)
{
    const quaternion& q = Self(o)->GetQuat();
    cmd->Out()->SetF(q.x);
    cmd->Out()->SetF(q.y);
    cmd->Out()->SetF(q.z);
    cmd->Out()->SetF(q.w);
}

// The scale, scale pivot and rotate pivot are each set and read as three floats through In3 and
// Out3.
static void n_setscale(void* o, xCmd* cmd)
{
    Self(o)->SetScale(In3(cmd));
}

static void n_getscale(void* o, xCmd* cmd)
{
    Out3(cmd, Self(o)->GetScale());
}

static void n_setscalepivot(void* o, xCmd* cmd)
{
    Self(o)->SetScalePivot(In3(cmd));
}

static void n_getscalepivot(void* o, xCmd* cmd)
{
    Out3(cmd, Self(o)->GetScalePivot());
}

static void n_setrotatepivot(void* o, xCmd* cmd)
{
    Self(o)->SetRotatePivot(In3(cmd));
}

static void n_getrotatepivot(void* o, xCmd* cmd)
{
    Out3(cmd, Self(o)->GetRotatePivot());
}

static void n_hasscalepivot(void* o, xCmd* cmd)
{
    // These report whether a pivot has been set at all, apart from its value.
    cmd->Out()->SetB(Self(o)->HasScalePivot());
}

static void n_hasrotatepivot(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->HasRotatePivot());
}

void xTransformNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The 'SACT', 'SLKV', 'SPOS', 'SEUL', 'SQUT', 'SSCL', 'SRTP' and 'SSCP' codes must match the
    // ones SaveCmds writes.
    cl->AddCmd("v_setactive_b", 'SACT', n_setactive);
    cl->AddCmd("b_getactive_v", 'GACT', n_getactive);
    cl->AddCmd("v_setlockviewer_b", 'SLKV', n_setlockviewer);
    cl->AddCmd("b_getlockviewer_v", 'GLKV', n_getlockviewer);
    cl->AddCmd("v_setposition_fff", 'SPOS', n_setposition);
    cl->AddCmd("v_setposx_f", 'SPOX', n_setposx);
    cl->AddCmd("v_setposy_f", 'SPOY', n_setposy);
    cl->AddCmd("v_setposz_f", 'SPOZ', n_setposz);
    cl->AddCmd("fff_getposition_v", 'GPOS', n_getposition);
    cl->AddCmd("v_seteuler_fff", 'SEUL', n_seteuler);
    cl->AddCmd("v_seteulerx_f", 'SEUX', n_seteulerx);
    cl->AddCmd("v_seteulery_f", 'SEUY', n_seteulery);
    cl->AddCmd("v_seteulerz_f", 'SEUZ', n_seteulerz);
    cl->AddCmd("fff_geteuler_v", 'GEUL', n_geteuler);
    cl->AddCmd("v_setquat_ffff", 'SQUT', n_setquat);
    cl->AddCmd("ffff_getquat_v", 'GQUT', n_getquat);
    cl->AddCmd("v_setscale_fff", 'SSCL', n_setscale);
    cl->AddCmd("fff_getscale_v", 'GSCL', n_getscale);
    cl->AddCmd("v_setscalepivot_fff", 'SSCP', n_setscalepivot);
    cl->AddCmd("fff_getscalepivot_v", 'GSCP', n_getscalepivot);
    cl->AddCmd("v_setrotatepivot_fff", 'SRTP', n_setrotatepivot);
    cl->AddCmd("fff_getrotatepivot_v", 'GRTP', n_getrotatepivot);
    cl->AddCmd("b_hasscalepivot_v", 'HSCP', n_hasscalepivot);
    cl->AddCmd("b_hasrotatepivot_v", 'HRTP', n_hasrotatepivot);
    cl->EndCmds();
}
