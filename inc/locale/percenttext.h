#ifndef LOCALE_PERCENTTEXT_H
#define LOCALE_PERCENTTEXT_H
//------------------------------------------------------------------------------
//  A percentage as every window of the game writes it: the number, a
//  no-break space and "%", as in "10 %". One form everywhere, so that a
//  pupil never reads "10%" in one window and "110 %" in the next.
//------------------------------------------------------------------------------
#include "util/xstring.h"

xString PercentText(int percent);

#endif
