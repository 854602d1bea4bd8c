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
inline int RoundHalfUp(double x)
{
    return (int)std::floor(x + 0.5);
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
