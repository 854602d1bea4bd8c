#ifndef SCHOLIX_KINDTEXT_H
#define SCHOLIX_KINDTEXT_H
//------------------------------------------------------------------------------
//  Helpers the building kinds share for their texts and figures.
//------------------------------------------------------------------------------
#include "locale/xlocaleserver.h"
#include <cmath>

namespace kind {

inline const char* L(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

// Half up, as every figure shown to the player and every amount moved.
// The floor is taken by hand: the library's floor is a call, and the
// fetch walk asks this for every unit a market takes. For every result an
// int holds it is floor's; beyond them it stops at the end of the int
// range (a stock loaded at the largest figure, times a rate).
inline int RoundHalfUp(double x)
{
    const double y = x + 0.5;
    if (y >= 2147483648.0) return 2147483647;
    if (y < -2147483648.0) return -2147483647 - 1;
    const int truncated = (int)y;
    return (y < (double)truncated) ? truncated - 1 : truncated;
}

// "* " + the localized text + "\n".
inline xString Bullet(const char* id)
{
    xString line("* ");
    line.Append(L(id));
    line.Append("\n");
    return line;
}

}

#endif
