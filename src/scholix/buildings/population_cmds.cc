//------------------------------------------------------------------------------
//  Population script commands: the town's totals.
//------------------------------------------------------------------------------
#include "scholix/buildings/population.h"
#include "kernel/xcmd.h"

// The kernel passes the object as a void pointer to its xRoot part; it is first cast to xRoot* and
// then down to Population*, so the cast follows the class hierarchy.
static Population* Self(void* o)
{
    return static_cast<Population*>(static_cast<xRoot*>(o));
}

static void n_getnumpeopleintown(void* o, xCmd* cmd)
{
    // Each getter reads no input and writes one integer, the current total, to the command's
    // output.
    cmd->Out()->SetI(Self(o)->GetNumPeopleInTown());
}

static void n_getnumlivingspaceintown(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumLivingSpaceInTown());
}

static void n_getnumworkplacesintown(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumWorkplacesInTown());
}

static void n_getnumworkersintown(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumWorkersInTown());
}

// Each command pairs a signature (returned type, name, argument type) with a four-character id and
// its handler; the list is bracketed by BeginCmds and EndCmds.
void Population_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("i_getnumpeopleintown_v", 'GNPE', n_getnumpeopleintown);
    cl->AddCmd("i_getnumlivingspaceintown_v", 'GNLI', n_getnumlivingspaceintown);
    cl->AddCmd("i_getnumworkplacesintown_v", 'GNWP', n_getnumworkplacesintown);
    cl->AddCmd("i_getnumworkersintown_v", 'GNWO', n_getnumworkersintown);
    cl->EndCmds();
}
