//------------------------------------------------------------------------------
//  ReNaConsumer script commands, after the building's.
//------------------------------------------------------------------------------
#include "scholix/buildings/renaconsumer.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"

// The object arrives as a void pointer to its xRoot part and is cast down through xRoot*.
static ReNaConsumer* Self(void* o)
{
    return static_cast<ReNaConsumer*>(static_cast<xRoot*>(o));
}

static void n_setnumconsumedpoints(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    // The setter runs only if the range check passes; its own assert requires 0 or more, and
    // script input is checked against that first.
    if (x_cmdrange(cmd, v, 0, INT32_MAX, "consumed points")) Self(o)->SetNumConsumedPoints(v);
}

static void n_getnumconsumedpoints(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumConsumedPoints());
}

static void n_setnumpointsforupgrade(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    // At least 1, matching SetNumPointsForUpgrade, which asserts a positive price.
    if (x_cmdrange(cmd, v, 1, INT32_MAX, "points for upgrade")) Self(o)->SetNumPointsForUpgrade(v);
}

static void n_getnumpointsforupgrade(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumPointsForUpgrade());
}

static void n_setnumneighborsforupgrade(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    // 0 is accepted: a stage that needs no neighbour.
    if (x_cmdrange(cmd, v, 0, INT32_MAX, "neighbours for upgrade")) Self(o)->SetNumNeighborsForUpgrade(v);
}

static void n_getnumneighborsforupgrade(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumNeighborsForUpgrade());
}

// The set and get pairs share these ids with SaveCmds, so a saved game restores its values by
// running the set commands again.
void ReNaConsumer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setnumconsumedpoints_i", 'SNCP', n_setnumconsumedpoints);
    cl->AddCmd("i_getnumconsumedpoints_v", 'GNCP', n_getnumconsumedpoints);
    cl->AddCmd("v_setnumpointsforupgrade_i", 'SNUP', n_setnumpointsforupgrade);
    cl->AddCmd("i_getnumpointsforupgrade_v", 'GNUP', n_getnumpointsforupgrade);
    cl->AddCmd("v_setnumneighborsforupgrade_i", 'SNNP', n_setnumneighborsforupgrade);
    cl->AddCmd("i_getnumneighborsforupgrade_v", 'GNNP', n_getnumneighborsforupgrade);
    cl->EndCmds();
}

bool ReNaConsumer::SaveCmds(xPersistServer* ps)
{
    // If the base save fails, none of this class's values are written.
    if (!Consumer::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SNCP');
    cmd->In()->SetI(this->numConsumedPoints);
    ps->PutCmd(cmd);
    // A fully grown stage costs nothing; the command takes only a price.
    if (this->numPointsForUpgrade > 0) {
        cmd = ps->GetCmd(this, 'SNUP');
        cmd->In()->SetI(this->numPointsForUpgrade);
        ps->PutCmd(cmd);
    }
    cmd = ps->GetCmd(this, 'SNNP');
    cmd->In()->SetI(this->numNeighborsForUpgrade);
    ps->PutCmd(cmd);
    return true;
}

// The base values are copied first; b is taken to be a ReNaConsumer like the template it is copied
// from.
bool ReNaConsumer::CopyTemplateValues(const Building& b)
{
    if (!Consumer::CopyTemplateValues(b)) return false;
    const ReNaConsumer& t = static_cast<const ReNaConsumer&>(b);
    // Negative values are refused before anything is changed, so a failed copy leaves this
    // object's own values as they were.
    if ((t.numConsumedPoints < 0) || (t.numNeighborsForUpgrade < 0)) return false;
    this->SetNumConsumedPoints(t.numConsumedPoints);
    // A template price of 0 leaves this object's price untouched.
    if (t.numPointsForUpgrade > 0) this->SetNumPointsForUpgrade(t.numPointsForUpgrade);
    this->SetNumNeighborsForUpgrade(t.numNeighborsForUpgrade);
    return true;
}
