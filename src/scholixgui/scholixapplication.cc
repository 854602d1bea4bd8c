//------------------------------------------------------------------------------
//  ScholixApplication
//------------------------------------------------------------------------------
#include "scholixgui/scholixapplication.h"
#include "base/xtypes.h"

ScholixApplication* ScholixApplication::Current = nullptr;

ScholixApplication::ScholixApplication()
{
    // Only one application may exist at a time: a second constructor fails this assertion, and
    // Current names the live one until its destructor clears it.
    x_assert(nullptr == Current);
    Current = this;
}

ScholixApplication::~ScholixApplication()
{
    x_assert(this == Current);
    Current = nullptr;
}
