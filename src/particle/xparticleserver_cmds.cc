//------------------------------------------------------------------------------
//  Script commands of xParticleServer.
//------------------------------------------------------------------------------
#include "particle/xparticleserver.h"
#include "kernel/xcmd.h"

static xParticleServer* Self(void* o)
{
    // Casting through xRoot before the downcast keeps the pointer adjustment correct even if
    // xParticleServer does not begin at its xRoot base.
    return static_cast<xParticleServer*>(static_cast<xRoot*>(o));
}

static void n_setenabled(void* o, xCmd* cmd)
{
    Self(o)->SetEnabled(cmd->In()->GetB());
}

static void n_isenabled(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsEnabled());
}

void xParticleServer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The signature strings list output, name and input; the 'b' matches the GetB and SetB calls
    // the two handlers make.
    cl->AddCmd("v_setenabled_b", 'SENB', n_setenabled);
    cl->AddCmd("b_isenabled_v", 'GENB', n_isenabled);
    cl->EndCmds();
}
