//------------------------------------------------------------------------------
//  Script commands of xSkinAnimator. Indices outside their arrays, a clip
//  before any joint and a clip that drives another number of curves than
//  the state's first fail the command.
//------------------------------------------------------------------------------
#include "deformers/xskinanimator.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xSkinAnimator* Self(void* o)
{
    return static_cast<xSkinAnimator*>(static_cast<xRoot*>(o));
}

// Joints and states beyond this come from no sensible file; the key
// buffers hold 1024 joints.
static const int MaxJoints = xAnimState::MaxCurves / 3;
// MaxCount bounds the state count, the clip count and the animation group index that a command may
// pass.
static const int MaxCount = 0x10000;

// Only 0 to size - 1 is accepted. When size is 0 every index fails, and the message then reads "0
// to -1".
static bool CheckIndex(xCmd* cmd, int index, int size, const char* what)
{
    if (index >= 0 && index < size) return true;
    cmd->Fail("%s %d out of range (0 to %d)", what, index, size - 1);
    return false;
}

static bool CheckState(xCmd* cmd, xSkinAnimator* self, int state)
{
    return CheckIndex(cmd, state, self->GetNumStates(), "state index");
}

static void n_setanim(void* o, xCmd* cmd)
{
    // A saved animator without an animation writes no name.
    const char* name = cmd->In()->GetS();
    Self(o)->SetAnim(name ? name : "");
}

static void n_getanim(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetAnim());
}

// Unlike states and clips, at least one joint is required. This keeps 3 × joints, the curve count
// of every clip, above zero.
static void n_beginjoints(void* o, xCmd* cmd)
{
    int num = cmd->In()->GetI();
    if (!x_cmdrange(cmd, num, 1, MaxJoints, "joint count")) return;
    Self(o)->BeginJoints(num);
}

// The arguments are the joint index, the parent index (-1 for a root), the translation x, y, z,
// the rotation quaternion x, y, z, w and the scale x, y, z. n_getjoint and SaveCmds use the same
// order.
static void n_setjoint(void* o, xCmd* cmd)
{
    xSkinAnimator* self = Self(o);
    int index = cmd->In()->GetI();
    int parent = cmd->In()->GetI();
    float f[10];
    for (float& v : f) v = cmd->In()->GetF();
    // The index must lie below the count set by the last beginjoints.
    if (!CheckIndex(cmd, index, self->GetNumJoints(), "joint index")) return;
    // Parents come before their children: their pose is folded in.
    if (-1 != parent && !CheckIndex(cmd, parent, self->GetNumJoints(), "parent joint index")) return;
    for (float v : f) {
        // Each of the ten pose values must lie between -1e30 and 1e30, or nothing is set.
        if (!x_cmdrange(cmd, v, -1e30, 1e30, "joint pose value")) return;
    }
    self->SetJoint(index, parent, vector3(f[0], f[1], f[2]), quaternion(f[3], f[4], f[5], f[6]),
                   vector3(f[7], f[8], f[9]));
}

// endjoints and endstates do nothing. They exist so that the block markers SaveCmds writes load
// back.
static void n_endjoints(void*, xCmd*) {}

static void n_getnumjoints(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumJoints());
}

static void n_getjoint(void* o, xCmd* cmd)
{
    xSkinAnimator* self = Self(o);
    int index = cmd->In()->GetI();
    if (!CheckIndex(cmd, index, self->GetNumJoints(), "joint index")) return;
    const xCharJoint& j = self->GetJointAt(index);
    cmd->Out()->SetI(j.GetParentJointIndex());
    const vector3& t = j.GetPoseTranslate();
    const quaternion& r = j.GetPoseRotate();
    const vector3& s = j.GetPoseScale();
    for (float f : {t.x, t.y, t.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) cmd->Out()->SetF(f);
}

static void n_setstatechannel(void* o, xCmd* cmd)
{
    // No name: no state channel, as a saved animator without one writes.
    const char* name = cmd->In()->GetS();
    // An empty string counts as no name as well. Null becomes the invalid handle in
    // SetStateChannel.
    Self(o)->SetStateChannel(name && name[0] ? name : nullptr);
}

static void n_getstatechannel(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetStateChannel());
}

// Zero states are allowed here. BeginStates replaces every existing state with that many default
// ones.
static void n_beginstates(void* o, xCmd* cmd)
{
    int num = cmd->In()->GetI();
    if (!x_cmdrange(cmd, num, 0, MaxCount, "state count")) return;
    Self(o)->BeginStates(num);
}

// The group is only range-checked at this point. StatesFitAnimation later compares it with the
// groups of the loaded animation.
static void n_setstate(void* o, xCmd* cmd)
{
    int state = cmd->In()->GetI();
    int group = cmd->In()->GetI();
    float fade = cmd->In()->GetF();
    if (!CheckState(cmd, Self(o), state)) return;
    if (!x_cmdrange(cmd, group, 0, MaxCount, "animation group")) return;
    // Fade-in time must not be negative.
    if (!x_cmdrange(cmd, fade, 0.0, 1e30, "fade-in time")) return;
    Self(o)->SetState(state, group, fade);
}

static void n_setstatename(void* o, xCmd* cmd)
{
    int state = cmd->In()->GetI();
    const char* name = cmd->In()->GetS();
    if (!CheckState(cmd, Self(o), state) || !x_cmdtext(cmd, name, "state name")) return;
    Self(o)->SetStateName(state, name);
}

static void n_endstates(void*, xCmd*) {}

static void n_getnumstates(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumStates());
}

// The state must already exist from beginstates. The clip count may be zero.
static void n_beginclips(void* o, xCmd* cmd)
{
    int state = cmd->In()->GetI();
    int num = cmd->In()->GetI();
    if (!CheckState(cmd, Self(o), state)) return;
    if (!x_cmdrange(cmd, num, 0, MaxCount, "clip count")) return;
    Self(o)->BeginClips(state, num);
}

// The checks run in order: state index, clip index, a non-empty channel, joints present, no int
// overflow, and a curve count equal to clip 0's. A failure at any step leaves the clip untouched.
static void n_setclip(void* o, xCmd* cmd)
{
    xSkinAnimator* self = Self(o);
    int state = cmd->In()->GetI();
    int clip = cmd->In()->GetI();
    const char* channel = cmd->In()->GetS();
    if (!CheckState(cmd, self, state)) return;
    if (!CheckIndex(cmd, clip, self->GetNumClips(state), "clip index")) return;
    if (!x_cmdnonempty(cmd, channel, "weight channel")) return;
    if (0 == self->GetNumJoints()) {
        cmd->Fail("a clip needs the joints first");
        return;
    }
    // Clips index curves as clip x 3 x joints: the product must stay an int.
    if ((long long)clip * 3 * self->GetNumJoints() > 0x7fffffff) {
        cmd->Fail("clip index %d too large", clip);
        return;
    }
    xAnimState& s = self->GetStateAt(state);
    // Each clip after the first must drive as many curves as clip 0. For example, if clip 0 was
    // set with 10 joints (30 curves) and the joints were then reset to 12, clip 1 expects 36 and
    // fails. Clip 0 itself is never compared.
    if (clip > 0 && s.GetClipAt(0).GetNumCurves() != 3 * self->GetNumJoints()) {
        cmd->Fail("clip 0 of state %d drives %d curves, not %d", state, s.GetClipAt(0).GetNumCurves(),
                  3 * self->GetNumJoints());
        return;
    }
    self->SetClip(state, clip, channel);
}

// endclips sets nothing. It only fails the command when the state index is out of range.
static void n_endclips(void* o, xCmd* cmd)
{
    int state = cmd->In()->GetI();
    CheckState(cmd, Self(o), state);
}

static void n_getnumclips(void* o, xCmd* cmd)
{
    int state = cmd->In()->GetI();
    if (!CheckState(cmd, Self(o), state)) return;
    cmd->Out()->SetI(Self(o)->GetNumClips(state));
}

// The output is the clip's weight channel name, or null for a clip that never got a channel.
static void n_getclipat(void* o, xCmd* cmd)
{
    xSkinAnimator* self = Self(o);
    int state = cmd->In()->GetI();
    int clip = cmd->In()->GetI();
    if (!CheckState(cmd, self, state)) return;
    if (!CheckIndex(cmd, clip, self->GetNumClips(state), "clip index")) return;
    cmd->Out()->SetS(self->GetClipAt(state, clip));
}

// The ids registered here are the ones SaveCmds in the main file writes. The two lists must stay
// in step for a saved animator to load.
void xSkinAnimator_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setanim_s", 'SANM', n_setanim);
    cl->AddCmd("s_getanim_v", 'GANM', n_getanim);
    cl->AddCmd("v_beginjoints_i", 'BJNT', n_beginjoints);
    cl->AddCmd("v_setjoint_iiffffffffff", 'SJNT', n_setjoint);
    cl->AddCmd("v_endjoints_v", 'EJNT', n_endjoints);
    cl->AddCmd("i_getnumjoints_v", 'GNJT', n_getnumjoints);
    cl->AddCmd("iffffffffff_getjoint_i", 'GJNT', n_getjoint);
    cl->AddCmd("v_setstatechannel_s", 'SSCN', n_setstatechannel);
    cl->AddCmd("s_getstatechannel_v", 'GSCN', n_getstatechannel);
    cl->AddCmd("v_beginstates_i", 'BGST', n_beginstates);
    cl->AddCmd("v_setstate_iif", 'SSTT', n_setstate);
    cl->AddCmd("v_setstatename_is", 'SSNM', n_setstatename);
    cl->AddCmd("v_endstates_v", 'ENDS', n_endstates);
    cl->AddCmd("i_getnumstates_v", 'GNST', n_getnumstates);
    cl->AddCmd("v_beginclips_ii", 'BGCL', n_beginclips);
    cl->AddCmd("v_setclip_iis", 'STCL', n_setclip);
    cl->AddCmd("v_endclips_i", 'EDCL', n_endclips);
    cl->AddCmd("i_getnumclips_i", 'GNCL', n_getnumclips);
    cl->AddCmd("s_getclipat_ii", 'GCLA', n_getclipat);
    cl->EndCmds();
}
