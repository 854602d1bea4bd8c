#ifndef SCHOLIXGUI_FITNAME_H
#define SCHOLIXGUI_FITNAME_H
//------------------------------------------------------------------------------
//  A company name shortened to the room a line leaves it (private to the
//  module).
//------------------------------------------------------------------------------
#include "util/xstring.h"
#include <cstring>

namespace scholixgui {

// The line that `compose` makes of the name, whole where `fits` takes it;
// else made of the name's longest head that fits, with "..." behind it.
// A name may take 23 of the widest glyphs, more than some columns hold;
// what the player stored stays as it is. In the game's 8-bit text each
// byte is one glyph, so a head never ends inside a glyph.
template <class Compose, class Fits> xString FitName(const char* name, Compose compose, Fits fits)
{
    xString line = compose(name);
    if (fits(line)) return line;
    for (size_t n = strlen(name); n-- > 0;) {
        // Dots after a blank would read as a word of their own.
        size_t keep = n;
        while (keep > 0 && ' ' == name[keep - 1]) keep--;
        xString head;
        head.AppendRange(name, (uint)keep);
        head.Append("...");
        line = compose(head.Get());
        if (fits(line)) return line;
    }
    return line;
}

} // namespace scholixgui

#endif
