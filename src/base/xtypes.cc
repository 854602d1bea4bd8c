//------------------------------------------------------------------------------
//  The numeric helper of xtypes.h. Its other free functions stand in files
//  by concern: xlog.cc, xstrfuncs.cc, xfourcc.cc, xrandom.cc.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

float x_saturate(float val)
{
    if (val < 0.0f) return 0.0f;
    if (val > 1.0f) return 1.0f;
    return val;
}
