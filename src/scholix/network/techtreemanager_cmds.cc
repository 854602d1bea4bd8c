//------------------------------------------------------------------------------
//  TechTreeManager script commands.
//------------------------------------------------------------------------------
#include "scholix/network/techtreemanager.h"
#include "scholix/network/structurefactory.h"
#include "kernel/xcmd.h"

// Script commands receive their object as a void pointer; the cast goes through xRoot, the
// registered base class, before narrowing to TechTreeManager.
static TechTreeManager* Self(void* o)
{
    return static_cast<TechTreeManager*>(static_cast<xRoot*>(o));
}

// Whether the player may build the template of that name now; an unknown
// name answers false.
static void n_isstructureenabled(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!name || !*name) {
        cmd->Fail("a structure template name is needed");
        return;
    }
    // The answer needs both the factory's templates and the entries that Open builds, so without
    // them the command fails rather than answering false.
    if (!StructureFactory::HasInstance() || !Self(o)->IsOpen()) {
        cmd->Fail("the tech tree is not open");
        return;
    }
    cmd->Out()->SetB(Self(o)->IsStructureEnabled(xString(name)));
}

void TechTreeManager_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The prototype names one string argument and a bool result, matching GetS on the input and
    // SetB on the output.
    cl->AddCmd("b_isstructureenabled_s", 'ISEN', n_isstructureenabled);
    cl->EndCmds();
}
