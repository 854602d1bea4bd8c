//------------------------------------------------------------------------------
//  Consumer
//------------------------------------------------------------------------------
#include "scholix/buildings/consumer.h"
#include "kernel/xkernelserver.h"

// Registers Consumer as a subclass of building with no script commands; its title line is simply
// the kind's title line.
X_IMPLEMENT_CLASS_NOCMDS(Consumer, "building");

xString Consumer::GetTitleLine()
{
    return this->KindTitleLine();
}
