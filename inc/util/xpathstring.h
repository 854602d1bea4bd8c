#ifndef X_PATHSTRING_H
#define X_PATHSTRING_H
//------------------------------------------------------------------------------
//  xPathString lives with xString; this header is for code that thinks of
//  it as its own type.
//------------------------------------------------------------------------------
#include "util/xstring.h"

#endif
