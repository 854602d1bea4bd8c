//------------------------------------------------------------------------------
//  Farm script commands, after the building's. The prototypes keep their
//  historical spelling: templates and saved games use them as written.
//------------------------------------------------------------------------------
#include "scholix/buildings/farm.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"
#include "buildings/kindcmds.h"

static Farm* Self(void* o)
{
    return static_cast<Farm*>(static_cast<xRoot*>(o));
}

// Scripts call this with the new limit. kind::GroundLimitArg fails the command with a message for
// a value outside 0 (inclusive) to 1 (exclusive) and leaves the limit unchanged, so the setter's
// assertion is never reached from a script.
static void n_setlowergroundinfluencelimit(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    if (kind::GroundLimitArg(cmd, v)) Self(o)->SetLowerGroundInfluenceLimit(v);
}

static void n_getlowergroundinfluencelimit(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetLowerGroundInfluenceLimit());
}

void Farm_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // SaveCmds writes the 'SLGL' command with the current limit, so loading a saved game replays
    // this setter.
    cl->AddCmd("v_setlowergroundinflucencelimit_f", 'SLGL', n_setlowergroundinfluencelimit);
    cl->AddCmd("f_getlowergroundinflucencelimit_v", 'GLGL', n_getlowergroundinfluencelimit);
    cl->EndCmds();
}

bool Farm::SaveCmds(xPersistServer* ps)
{
    // The producer's state is written first; if that fails, the farm's own command is not written.
    if (!Producer::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SLGL');
    cmd->In()->SetF(this->lowerGroundInfluenceLimit);
    ps->PutCmd(cmd);
    return true;
}

bool Farm::CopyTemplateValues(const Building& b)
{
    // The cast assumes the template is a Farm. A limit outside the range is refused before the
    // setter, so a bad template gives false instead of tripping the setter's assertion, though the
    // producer's values are already copied by then.
    if (!Producer::CopyTemplateValues(b)) return false;
    const float limit = static_cast<const Farm&>(b).lowerGroundInfluenceLimit;
    if (!(limit >= 0.0f && limit < 1.0f)) return false;
    this->SetLowerGroundInfluenceLimit(limit);
    return true;
}
