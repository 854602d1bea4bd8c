//------------------------------------------------------------------------------
//  LevelRenderer script commands.
//------------------------------------------------------------------------------
#include "scholix/world/levelrenderer.h"
#include "kernel/xcmd.h"

// Registers toggledebug as the only script command of LevelRenderer. Its handler casts the object
// back to LevelRenderer and flips debug drawing, and 'TGLD' serves as the command's four-character
// id.
static void n_toggledebug(void* o, xCmd*)
{
    static_cast<LevelRenderer*>(static_cast<xRoot*>(o))->ToggleDebug();
}

void LevelRenderer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_toggledebug_v", 'TGLD', n_toggledebug);
    cl->EndCmds();
}
