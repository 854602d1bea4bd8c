//------------------------------------------------------------------------------
//  Script commands of xUvAnimator: the texture layer first; euler angles in
//  degrees. A layer outside 0..3 or a key index outside the keys fails the
//  command.
//------------------------------------------------------------------------------
#include "anim2/xuvanimator.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// Casting through xRoot* applies any base-class offset when turning the command's void* back into
// the animator.
static xUvAnimator* Self(void* o)
{
    return static_cast<xUvAnimator*>(static_cast<xRoot*>(o));
}

// The layer is always the first input. On failure the command is already failed, and callers
// return before reading further inputs.
static bool InLayer(xCmd* cmd, int& layer)
{
    layer = cmd->In()->GetI();
    return x_cmdrange(cmd, layer, 0, xUvAnimator::MaxLayers - 1, "texture layer");
}

// Reads layer, time, x and y, matching "ifff". Euler angles are converted from degrees to radians
// before being stored.
static void AddKey(void* o, xCmd* cmd, xTransformAnimator::Channel c)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    float t = cmd->In()->GetF();
    vector2 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    if (xTransformAnimator::Euler == c) v = vector2(x_deg2rad(v.x), x_deg2rad(v.y));
    Self(o)->AddKey(c, layer, t, v);
}

// The key count is per channel and per layer; an invalid layer writes no output.
static void GetNumKeys(void* o, xCmd* cmd, xTransformAnimator::Channel c)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    cmd->Out()->SetI(Self(o)->GetNumKeys(c, layer));
}

// Reads the layer before the index, matching the "ii" inputs. With no keys in that layer the upper
// bound is -1, so every index is rejected.
static void GetKeyAt(void* o, xCmd* cmd, xTransformAnimator::Channel c)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    int i = cmd->In()->GetI();
    if (!x_cmdrange(cmd, i, 0, Self(o)->GetNumKeys(c, layer) - 1, "key index")) return;
    const xAnimKey<vector4>& k = Self(o)->GetKeyAt(c, layer, i);
    // Only x and y are returned; the stored z and w are dropped.
    vector2 v(k.value.x, k.value.y);
    if (xTransformAnimator::Euler == c) v = vector2(x_rad2deg(v.x), x_rad2deg(v.y));
    cmd->Out()->SetF(k.time);
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
}

// Channels use the transform animator's enum, so Position, Euler and Scale number the same way in
// both classes.
static void n_addposkey(void* o, xCmd* cmd) { AddKey(o, cmd, xTransformAnimator::Position); }
static void n_addeulerkey(void* o, xCmd* cmd) { AddKey(o, cmd, xTransformAnimator::Euler); }
static void n_addscalekey(void* o, xCmd* cmd) { AddKey(o, cmd, xTransformAnimator::Scale); }
static void n_getnumposkeys(void* o, xCmd* cmd) { GetNumKeys(o, cmd, xTransformAnimator::Position); }
static void n_getnumeulerkeys(void* o, xCmd* cmd) { GetNumKeys(o, cmd, xTransformAnimator::Euler); }
static void n_getnumscalekeys(void* o, xCmd* cmd) { GetNumKeys(o, cmd, xTransformAnimator::Scale); }
static void n_getposkeyat(void* o, xCmd* cmd) { GetKeyAt(o, cmd, xTransformAnimator::Position); }
static void n_geteulerkeyat(void* o, xCmd* cmd) { GetKeyAt(o, cmd, xTransformAnimator::Euler); }
static void n_getscalekeyat(void* o, xCmd* cmd) { GetKeyAt(o, cmd, xTransformAnimator::Scale); }

// The add codes are the ones SaveCmds writes with the layer first, so saved keys replay through
// these handlers.
void xUvAnimator_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_addposkey_ifff", 'ADPK', n_addposkey);
    cl->AddCmd("v_addeulerkey_ifff", 'ADEK', n_addeulerkey);
    cl->AddCmd("v_addscalekey_ifff", 'ADSK', n_addscalekey);
    cl->AddCmd("i_getnumposkeys_i", 'GNPK', n_getnumposkeys);
    cl->AddCmd("i_getnumeulerkeys_i", 'GNEK', n_getnumeulerkeys);
    cl->AddCmd("i_getnumscalekeys_i", 'GNSK', n_getnumscalekeys);
    cl->AddCmd("fff_getposkeyat_ii", 'GPKA', n_getposkeyat);
    cl->AddCmd("fff_geteulerkeyat_ii", 'GEKA', n_geteulerkeyat);
    cl->AddCmd("fff_getscalekeyat_ii", 'GSKA', n_getscalekeyat);
    cl->EndCmds();
}
