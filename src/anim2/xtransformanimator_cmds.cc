//------------------------------------------------------------------------------
//  Script commands of xTransformAnimator; euler angles in degrees. A key
//  index outside the keys fails the command.
//------------------------------------------------------------------------------
#include "anim2/xtransformanimator.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// Casting through xRoot* applies any base-class offset when turning the command's void* back into
// the animator.
static xTransformAnimator* Self(void* o)
{
    return static_cast<xTransformAnimator*>(static_cast<xRoot*>(o));
}

// Reads time and then x, y, z, matching "ffff". Euler angles are converted from degrees to radians
// before being stored, so 90 becomes about 1.5708; position and scale are stored as given.
static void AddKey(void* o, xCmd* cmd, xTransformAnimator::Channel c)
{
    float t = cmd->In()->GetF();
    vector3 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    if (xTransformAnimator::Euler == c) v = vector3(x_deg2rad(v.x), x_deg2rad(v.y), x_deg2rad(v.z));
    Self(o)->AddKey(c, t, v);
}

// Euler keys are converted back to degrees, so a key added as 90 reads back as 90, up to float
// rounding. The stored w is not returned.
static void GetKeyAt(void* o, xCmd* cmd, xTransformAnimator::Channel c)
{
    int i = cmd->In()->GetI();
    // An empty channel gives an upper bound of -1, so every index is rejected.
    if (!x_cmdrange(cmd, i, 0, Self(o)->GetNumKeys(c) - 1, "key index")) return;
    const xAnimKey<vector4>& k = Self(o)->GetKeyAt(c, i);
    vector3 v(k.value.x, k.value.y, k.value.z);
    if (xTransformAnimator::Euler == c) v = vector3(x_rad2deg(v.x), x_rad2deg(v.y), x_rad2deg(v.z));
    cmd->Out()->SetF(k.time);
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
}

// Each wrapper only binds its channel to the shared AddKey or GetKeyAt helper.
static void n_addposkey(void* o, xCmd* cmd) { AddKey(o, cmd, xTransformAnimator::Position); }
static void n_addeulerkey(void* o, xCmd* cmd) { AddKey(o, cmd, xTransformAnimator::Euler); }
static void n_addscalekey(void* o, xCmd* cmd) { AddKey(o, cmd, xTransformAnimator::Scale); }
static void n_getnumposkeys(void* o, xCmd* cmd) { cmd->Out()->SetI(Self(o)->GetNumKeys(xTransformAnimator::Position)); }
static void n_getnumeulerkeys(void* o, xCmd* cmd) { cmd->Out()->SetI(Self(o)->GetNumKeys(xTransformAnimator::Euler)); }
static void n_getnumscalekeys(void* o, xCmd* cmd) { cmd->Out()->SetI(Self(o)->GetNumKeys(xTransformAnimator::Scale)); }
static void n_getposkeyat(void* o, xCmd* cmd) { GetKeyAt(o, cmd, xTransformAnimator::Position); }
static void n_geteulerkeyat(void* o, xCmd* cmd) { GetKeyAt(o, cmd, xTransformAnimator::Euler); }
static void n_getscalekeyat(void* o, xCmd* cmd) { GetKeyAt(o, cmd, xTransformAnimator::Scale); }

// The add codes 'ADPK', 'ADEK' and 'ADSK' are the ones SaveCmds writes, in channel order, so saved
// keys replay through these handlers.
void xTransformAnimator_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_addposkey_ffff", 'ADPK', n_addposkey);
    cl->AddCmd("v_addeulerkey_ffff", 'ADEK', n_addeulerkey);
    cl->AddCmd("v_addscalekey_ffff", 'ADSK', n_addscalekey);
    cl->AddCmd("i_getnumposkeys_v", 'GNPK', n_getnumposkeys);
    cl->AddCmd("i_getnumeulerkeys_v", 'GNEK', n_getnumeulerkeys);
    cl->AddCmd("i_getnumscalekeys_v", 'GNSK', n_getnumscalekeys);
    cl->AddCmd("ffff_getposkeyat_i", 'GPKA', n_getposkeyat);
    cl->AddCmd("ffff_geteulerkeyat_i", 'GEKA', n_geteulerkeyat);
    cl->AddCmd("ffff_getscalekeyat_i", 'GSKA', n_getscalekeyat);
    cl->EndCmds();
}
