#ifndef SCHOLIXGUI_GUITEXT_H
#define SCHOLIXGUI_GUITEXT_H
//------------------------------------------------------------------------------
//  The game windows' texts (private to the module).
//------------------------------------------------------------------------------
#include "locale/xlocaleserver.h"

namespace scholixgui {

// The player's text of a locale ID (the ID itself where no locale server
// runs, as in tools).
inline const char* Text(const char* id)
{
    return xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText(id) : id;
}

} // namespace scholixgui

#endif
