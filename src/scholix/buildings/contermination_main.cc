//------------------------------------------------------------------------------
//  Contermination
//------------------------------------------------------------------------------
#include "scholix/buildings/contermination.h"
#include "kernel/xkernelserver.h"

// Registers Contermination under building as a class with no script commands of its own.
X_IMPLEMENT_CLASS_NOCMDS(Contermination, "building");
