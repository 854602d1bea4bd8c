#ifndef SCHOLIX_KINDCMDS_H
#define SCHOLIX_KINDCMDS_H
//------------------------------------------------------------------------------
//  Argument checks the building kinds' commands share.
//------------------------------------------------------------------------------
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

namespace kind {

// A lower ground influence limit: 0 (inclusive) to 1 (exclusive), so the
// ground's share always has room above it.
inline bool GroundLimitArg(xCmd* cmd, float v)
{
    if (v >= 0.0f && v < 1.0f) return true;
    cmd->Fail("lower ground influence limit %s is outside 0 (inclusive) to 1 (exclusive)", x_numbertext(v).Get());
    return false;
}

}

#endif
