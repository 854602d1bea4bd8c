//------------------------------------------------------------------------------
//  WaterProvider script commands, after the building's.
//------------------------------------------------------------------------------
#include "scholix/buildings/waterprovider.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"
#include "buildings/kindcmds.h"
#include <cfloat>
#include <cmath>

// Commands get the object as void*, which points at its xRoot base. It is cast to xRoot first and
// only then down to WaterProvider, so the step through the base class is kept.
static WaterProvider* Self(void* o)
{
    return static_cast<WaterProvider*>(static_cast<xRoot*>(o));
}

static void n_setlowergroundinfluencelimit(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    // The value is set only if kind::GroundLimitArg accepts it. SetLowerGroundInfluenceLimit
    // asserts 0 <= limit < 1, so a value the check refused would otherwise stop the game.
    if (kind::GroundLimitArg(cmd, v)) Self(o)->SetLowerGroundInfluenceLimit(v);
}

static void n_getlowergroundinfluencelimit(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetLowerGroundInfluenceLimit());
}

static void n_setwaterproducerinfluence(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    // The allowed range spans all finite floats. This lets the influence be negative, as its
    // default of -0.25 is.
    if (x_cmdrange(cmd, v, -FLT_MAX, FLT_MAX, "water producer influence")) Self(o)->SetWaterProducerInfluence(v);
}

static void n_getwaterproducerinfluence(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetWaterProducerInfluenceValue());
}

static void n_setwaterproducerinfluencerange(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    // A negative range is refused here because SetWaterProducerInfluenceRange asserts range >= 0.
    if (x_cmdrange(cmd, v, 0.0, FLT_MAX, "water producer influence range")) {
        Self(o)->SetWaterProducerInfluenceRange(v);
    }
}

static void n_getwaterproducerinfluencerange(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetWaterProducerInfluenceRange());
}

static void n_setwaterproducergroundrange(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    // The ground visited grows with the square of the range.
    if (x_cmdrange(cmd, v, 0, 1024, "water producer ground range")) Self(o)->SetWaterProducerGroundRange(v);
}

static void n_getwaterproducergroundrange(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetWaterProducerGroundRange());
}

// Each command is registered by its signature and a four-character id. SaveCmds writes the setter
// ids again, so an id changed here has to change there too.
void WaterProvider_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setlowergroundinfluencelimit_f", 'SLIL', n_setlowergroundinfluencelimit);
    cl->AddCmd("f_getlowergroundinfluencelimit_v", 'GLIL', n_getlowergroundinfluencelimit);
    cl->AddCmd("v_setwaterproducerinfluence_f", 'SPWI', n_setwaterproducerinfluence);
    cl->AddCmd("f_getwaterproducerinfluence_v", 'GPWI', n_getwaterproducerinfluence);
    cl->AddCmd("v_setwaterproducerinfluencerange_f", 'SPWR', n_setwaterproducerinfluencerange);
    cl->AddCmd("f_getwaterproducerinfluencerange_v", 'GPWR', n_getwaterproducerinfluencerange);
    cl->AddCmd("v_setwaterproducergroundrange_i", 'SWGR', n_setwaterproducergroundrange);
    cl->AddCmd("i_getwaterproducergroundrange_v", 'GWGR', n_getwaterproducergroundrange);
    cl->EndCmds();
}

// Writes the base class's commands first; if they fail, this returns false and writes none of its
// own. Otherwise it writes one setter command per field, so loading a save replays them through
// the handlers above and their range checks.
bool WaterProvider::SaveCmds(xPersistServer* ps)
{
    if (!Provider::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SLIL');
    cmd->In()->SetF(this->lowerGroundInfluenceLimit);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SPWI');
    cmd->In()->SetF(this->influence);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SPWR');
    cmd->In()->SetF(this->influenceRange);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SWGR');
    cmd->In()->SetI(this->groundRange);
    ps->PutCmd(cmd);
    return true;
}

// Every value of the template is checked before any is set, so a refused template leaves this
// class's four fields untouched. For example, a limit of 1.0 is refused because
// UpdateGroundProductivity needs 1 - limit to be above 0.
bool WaterProvider::CopyTemplateValues(const Building& b)
{
    if (!Provider::CopyTemplateValues(b)) return false;
    // The caller has to pass a WaterProvider, since the cast does not check the type.
    const WaterProvider& t = static_cast<const WaterProvider&>(b);
    const float limit = t.lowerGroundInfluenceLimit;
    if (!(limit >= 0.0f && limit < 1.0f)) return false;
    // The influence has no range, so only isfinite keeps infinity and NaN out of it. For
    // influenceRange, NaN would also pass the test for a negative value on its own.
    if (!std::isfinite(t.influence) || !std::isfinite(t.influenceRange) || (t.influenceRange < 0.0f)) return false;
    if ((t.groundRange < 0) || (t.groundRange > 1024)) return false;
    this->SetLowerGroundInfluenceLimit(limit);
    this->SetWaterProducerInfluence(t.influence);
    this->SetWaterProducerInfluenceRange(t.influenceRange);
    this->SetWaterProducerGroundRange(t.groundRange);
    return true;
}
