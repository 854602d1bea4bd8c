//------------------------------------------------------------------------------
//  Residence script commands, after the building's.
//------------------------------------------------------------------------------
#include "scholix/buildings/residence.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"

static Residence* Self(void* o)
{
    // o must hold an xRoot pointer to a Residence, as the cast goes through xRoot first.
    return static_cast<Residence*>(static_cast<xRoot*>(o));
}

// The living space, or -1 (refused) when the output is not workers.
static int LivingSpace(xCmd* cmd, Residence* r)
{
    // Only product type 0 is accepted, and its quantity is the living space, so an output of 8 of
    // that type reports a space of 8.
    if (0 != r->GetOutgoingProduct().GetType()) {
        cmd->Fail("a residence's outgoing product must be 'Arbeiter'");
        return -1;
    }
    return r->GetOutgoingProduct().GetQuantity();
}

static void n_getlivingspace(void* o, xCmd* cmd)
{
    int space = LivingSpace(cmd, Self(o));
    if (space >= 0) cmd->Out()->SetI(space);
}

static void n_setresidentcount(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    int space = LivingSpace(cmd, Self(o));
    // Accepts 0 up to the living space inclusive: with a space of 8, a count of 8 passes and 9 is
    // refused with the "resident count" message.
    if ((space >= 0) && x_cmdrange(cmd, v, 0, space, "resident count")) Self(o)->SetResidentCount(v);
}

static void n_getresidentcount(void* o, xCmd* cmd)
{
    // Refuses, with no output, under the same product rule as the setter, even though the stored
    // count does not depend on it.
    if (LivingSpace(cmd, Self(o)) >= 0) cmd->Out()->SetI(Self(o)->GetResidentCount());
}

static void n_setrequiredlivingquality(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    // Any quality of 0 or more is accepted; there is no upper bound but the int's.
    if (x_cmdrange(cmd, v, 0, INT32_MAX, "required living quality")) Self(o)->SetRequiredLivingQuality(v);
}

void Residence_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("i_getlivingspace_v", 'GTLS', n_getlivingspace);
    cl->AddCmd("v_setresidentcount_i", 'STRC', n_setresidentcount);
    cl->AddCmd("i_getresidentcount_v", 'GTRC', n_getresidentcount);
    cl->AddCmd("v_setrequiredlivingquality_i", 'SRLQ', n_setrequiredlivingquality);
    cl->EndCmds();
}

bool Residence::SaveCmds(xPersistServer* ps)
{
    // The provider's commands are written first, so on load the resident count below is checked
    // against the living space they leave behind.
    if (!Provider::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'STRC');
    cmd->In()->SetI(this->residentCount);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SRLQ');
    cmd->In()->SetI(this->requiredLivingQuality);
    ps->PutCmd(cmd);
    return true;
}

bool Residence::CopyTemplateValues(const Building& b)
{
    if (!Provider::CopyTemplateValues(b)) return false;
    const Residence& t = static_cast<const Residence&>(b);
    // The residents must fit the living space the copy has now.
    if (0 != this->GetOutgoingProduct().GetType()) return false;
    // These are the command ranges, checked against the copy's own living space, so a template
    // that the commands would refuse returns false before the setters' asserts see its values.
    if ((t.residentCount < 0) || (t.residentCount > this->GetOutgoingProduct().GetQuantity())) return false;
    if (t.requiredLivingQuality < 0) return false;
    this->SetResidentCount(t.residentCount);
    this->SetRequiredLivingQuality(t.requiredLivingQuality);
    return true;
}
