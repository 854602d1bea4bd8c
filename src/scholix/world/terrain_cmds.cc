//------------------------------------------------------------------------------
//  Terrain script commands: the terrain file's vocabulary and the debug
//  display toggle.
//------------------------------------------------------------------------------
#include "scholix/world/terrain.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include <cfloat>

// Larger grids than any level needs would only exhaust memory.
static const int kMaxSide = 1024;

// Converts in two steps, void pointer to xRoot and then xRoot to Terrain, so the pointer is
// adjusted along the class hierarchy rather than reinterpreted.
static Terrain* Self(void* o)
{
    return static_cast<Terrain*>(static_cast<xRoot*>(o));
}

static void n_initialized(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->Initialized());
}

static void n_set(void* o, xCmd* cmd)
{
    // Arguments are read in the order of the "sii" signature (name, row z, column x), all of them
    // before any check.
    const char* name = cmd->In()->GetS();
    int z = cmd->In()->GetI();
    int x = cmd->In()->GetI();
    Terrain* self = Self(o);
    if (!x_cmdtext(cmd, name, "ground name")) return;
    // SetTile only asserts a valid index, so a missing grid and an out-of-range tile become
    // command failures here instead.
    if (!self->Initialized()) {
        cmd->Fail("the terrain has no grid yet (setup first)");
        return;
    }
    if (!self->ValidIndex(GridCoordinate(z, x))) {
        cmd->Fail("tile (row %d, column %d) is outside the %d x %d grid", z, x, self->GetHeight(), self->GetWidth());
        return;
    }
    self->SetTile(xString(name), GridCoordinate(z, x));
}

static void n_setrow(void* o, xCmd* cmd)
{
    int z = cmd->In()->GetI();
    const char* runs = cmd->In()->GetS();
    Terrain* self = Self(o);
    // A missing string counts as empty, which SetRow rejects: it holds 0 tiles, and every grid has
    // at least one column.
    if (!runs) runs = "";
    if (!self->Initialized()) {
        cmd->Fail("the terrain has no grid yet (setup first)");
        return;
    }
    // The accepted rows are 0 to height-1; a 10-row grid takes rows 0 to 9.
    if (!x_cmdrange(cmd, z, 0, self->GetHeight() - 1, "row")) return;
    xString error;
    // SetRow parses the whole row before it writes any tile, so a failed command leaves the row as
    // it was.
    if (!self->SetRow(z, runs, error)) cmd->Fail("%s", error.Get());
}

static void n_setup(void* o, xCmd* cmd)
{
    int h = cmd->In()->GetI();
    int w = cmd->In()->GetI();
    float th = cmd->In()->GetF();
    float tw = cmd->In()->GetF();
    if (!x_cmdrange(cmd, h, 1, kMaxSide, "rows")) return;
    if (!x_cmdrange(cmd, w, 1, kMaxSide, "columns")) return;
    // FLT_MIN is the smallest positive normal float, so zero and negative tile sizes fail here,
    // before Setup's asserts.
    if (!x_cmdrange(cmd, th, FLT_MIN, FLT_MAX, "tile height")) return;
    if (!x_cmdrange(cmd, tw, FLT_MIN, FLT_MAX, "tile width")) return;
    Self(o)->Setup(h, w, th, tw);
}

static void n_setvisualrepresentation(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "resource")) return;
    Self(o)->SetVisualRepresentation(xString(name));
}

// Each call steps the display from off to ground markers, then to network tints, then back to off.
static void n_toggleshowlogic(void* o, xCmd*)
{
    Self(o)->ToggleShowLogic();
}

void Terrain_initcmds(xClass* cl)
{
    // Each name gives the return type, the command name and the argument letters, and each is
    // paired with a four-character ID.
    cl->BeginCmds();
    cl->AddCmd("b_initialized_v", 'INZD', n_initialized);
    cl->AddCmd("v_set_sii", 'STTI', n_set);
    cl->AddCmd("v_setrow_is", 'STRW', n_setrow);
    cl->AddCmd("v_setup_iiff", 'STUP', n_setup);
    cl->AddCmd("v_setvisualrepresentation_s", 'STVR', n_setvisualrepresentation);
    cl->AddCmd("v_toggleshowlogic_v", 'SHLO', n_toggleshowlogic);
    cl->EndCmds();
}
