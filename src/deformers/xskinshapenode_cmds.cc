//------------------------------------------------------------------------------
//  Script commands of xSkinShapeNode. Fragment and palette positions
//  outside their arrays fail the command.
//------------------------------------------------------------------------------
#include "deformers/xskinshapenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The opaque pointer is first taken as xRoot and then cast down, so the command system must pass
// the object's xRoot base.
static xSkinShapeNode* Self(void* o)
{
    return static_cast<xSkinShapeNode*>(static_cast<xRoot*>(o));
}

// Upper bound on fragment counts, mesh group indices and joint indices that the commands accept.
static const int MaxCount = 0x10000;

static bool CheckIndex(xCmd* cmd, int index, int size, const char* what)
{
    // With size 0 there is no valid index, and the message reads "0 to -1".
    if (index >= 0 && index < size) return true;
    cmd->Fail("%s %d out of range (0 to %d)", what, index, size - 1);
    return false;
}

static bool CheckFragment(xCmd* cmd, xSkinShapeNode* self, int frag)
{
    return CheckIndex(cmd, frag, self->GetNumFragments(), "fragment index");
}

static void n_setskinanimator(void* o, xCmd* cmd)
{
    // A saved node without an animator writes no path.
    const char* path = cmd->In()->GetS();
    // SetSkinAnimator asserts a non-null path, so a missing string becomes an empty one.
    Self(o)->SetSkinAnimator(path ? path : "");
}

static void n_getskinanimator(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetSkinAnimator());
}

static void n_beginfragments(void* o, xCmd* cmd)
{
    int num = cmd->In()->GetI();
    // Checked before BeginFragments, which asserts a positive count.
    if (!x_cmdrange(cmd, num, 1, MaxCount, "fragment count")) return;
    Self(o)->BeginFragments(num);
}

static void n_setfraggroupindex(void* o, xCmd* cmd)
{
    int frag = cmd->In()->GetI();
    int group = cmd->In()->GetI();
    // Both arguments are read before any check, so the input is consumed even when the command
    // fails.
    if (!CheckFragment(cmd, Self(o), frag)) return;
    if (!x_cmdrange(cmd, group, 0, MaxCount, "mesh group index")) return;
    Self(o)->SetFragGroupIndex(frag, group);
}

static void n_getfraggroupindex(void* o, xCmd* cmd)
{
    int frag = cmd->In()->GetI();
    if (!CheckFragment(cmd, Self(o), frag)) return;
    cmd->Out()->SetI(Self(o)->GetFragGroupIndex(frag));
}

static void n_beginjointpalette(void* o, xCmd* cmd)
{
    int frag = cmd->In()->GetI();
    int num = cmd->In()->GetI();
    if (!CheckFragment(cmd, Self(o), frag)) return;
    // Sizes are bounded by the renderer's maximum, the same limit FragmentFits enforces at draw
    // time.
    if (!x_cmdrange(cmd, num, 0, xCharSkinRenderer::MaxJointPaletteSize, "joint palette size")) return;
    Self(o)->BeginJointPalette(frag, num);
}

static void n_setjointindices(void* o, xCmd* cmd)
{
    xSkinShapeNode* self = Self(o);
    int frag = cmd->In()->GetI();
    int start = cmd->In()->GetI();
    int indices[8];
    // All eight indices are read before validating, so the ten-int signature is always consumed in
    // full.
    for (int& i : indices) i = cmd->In()->GetI();
    if (!CheckFragment(cmd, self, frag)) return;
    if (!CheckIndex(cmd, start, self->GetJointPaletteSize(frag), "palette position")) return;
    const int size = self->GetJointPaletteSize(frag);
    // Only slots that land inside the palette are checked; padding past its end, such as the zeros
    // SaveCmds writes, is ignored, as SetJointIndices ignores it.
    for (int k = 0; k < 8 && start + k < size; k++) {
        if (!x_cmdrange(cmd, indices[k], 0, MaxCount, "joint index")) return;
    }
    self->SetJointIndices(frag, start, indices);
}

static void n_endjointpalette(void* o, xCmd* cmd)
{
    // Only validates the fragment index; a palette needs no finishing step.
    CheckFragment(cmd, Self(o), cmd->In()->GetI());
}

// Accepted so saved scripts, which end with this command, replay without error.
static void n_endfragments(void*, xCmd*) {}

static void n_getnumfragments(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumFragments());
}

static void n_getjointpalettesize(void* o, xCmd* cmd)
{
    int frag = cmd->In()->GetI();
    if (!CheckFragment(cmd, Self(o), frag)) return;
    cmd->Out()->SetI(Self(o)->GetJointPaletteSize(frag));
}

static void n_getjointindex(void* o, xCmd* cmd)
{
    xSkinShapeNode* self = Self(o);
    int frag = cmd->In()->GetI();
    int pos = cmd->In()->GetI();
    if (!CheckFragment(cmd, self, frag)) return;
    if (!CheckIndex(cmd, pos, self->GetJointPaletteSize(frag), "palette position")) return;
    cmd->Out()->SetI(self->GetJointIndex(frag, pos));
}

void xSkinShapeNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The four-character ids are those SaveCmds passes to GetCmd, so a saved script replays
    // through these handlers.
    cl->AddCmd("v_setskinanimator_s", 'SSKA', n_setskinanimator);
    cl->AddCmd("s_getskinanimator_v", 'GSKA', n_getskinanimator);
    cl->AddCmd("v_beginfragments_i", 'BGFR', n_beginfragments);
    cl->AddCmd("v_setfraggroupindex_ii", 'SFGI', n_setfraggroupindex);
    cl->AddCmd("i_getfraggroupindex_i", 'GFGI', n_getfraggroupindex);
    cl->AddCmd("v_beginjointpalette_ii", 'BGJP', n_beginjointpalette);
    cl->AddCmd("v_setjointindices_iiiiiiiiii", 'SJID', n_setjointindices);
    cl->AddCmd("v_endjointpalette_i", 'EDJP', n_endjointpalette);
    cl->AddCmd("v_endfragments_v", 'EDFR', n_endfragments);
    cl->AddCmd("i_getnumfragments_v", 'GNFR', n_getnumfragments);
    cl->AddCmd("i_getjointpalettesize_i", 'GJPS', n_getjointpalettesize);
    cl->AddCmd("i_getjointindex_ii", 'GJIX', n_getjointindex);
    cl->EndCmds();
}
