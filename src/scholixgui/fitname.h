#ifndef SCHOLIXGUI_FITNAME_H
#define SCHOLIXGUI_FITNAME_H
//------------------------------------------------------------------------------
//  A company name shortened to the room a line leaves it (private to the
//  module).
//------------------------------------------------------------------------------
#include "gui/xguifont.h"
#include "gui/xguitextview.h"
#include "util/xstring.h"
#include <cstring>
#include <vector>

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

// The lines that show `whole`, a caption followed by the name, in `view`:
// the whole line where it fits the view's width; else the caption, and
// below it the name, shortened only where it alone is still too wide.
// Headless there is no font to measure with, and the line stays whole.
inline std::vector<xString> CaptionAndName(const char* who, xGuiTextView* view, const xString& whole,
                                           const char* caption, const char* name)
{
    const xGuiTextMeasure measure(who, view, view->GetFont());
    const float room = view->GetRect().Width() - 2.0f * view->GetBorder() - 0.004f;
    const auto fits = [&measure, room](const xString& s) { return measure.Extent(s.Get()).x <= room; };
    if (!measure.IsValid() || fits(whole)) return {whole};
    return {xString(caption), FitName(name, [](const char* n) { return xString(n); }, fits)};
}

} // namespace scholixgui

#endif
