#ifndef X_GUIFONT_H
#define X_GUIFONT_H
//------------------------------------------------------------------------------
//  The font a text widget draws with, looked up by name among the loaded
//  fonts once and kept in the widget's reference. Headless there are no
//  fonts and none is missing; a name no font has (a script line may name
//  any) is logged once per widget as "<who> <name>: Unknown font '<font>'!"
//  and nothing is drawn with it.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xstring.h"

class xFont2;
class xRoot;

xFont2* xGuiFindFont(const char* who, const xRoot* widget, const char* fontName, xRef<xFont2>& ref, bool& reported);

// As xGuiFindFont, and on success makes the font current and returns the
// height of an "X" in it, the widgets' line height.
bool xGuiFindFontLineHeight(const char* who, const xRoot* widget, const char* fontName, xRef<xFont2>& ref,
                            bool& reported, float& lineHeight);

// Every printable character of the game's text (Windows-1252 from the
// blank up): what a line of a name or any other text can hold.
xString xGuiPrintableChars();

// How far the glyphs of the characters reach above or below a line's cell
// in the graphics server's current font, in screen units: 0 where every
// one stays inside the cell (and without a font).
float xGuiGlyphOverhang(const char* chars);

// Measures texts in a font found by name (as xGuiFindFont), made current
// for the measurer's lifetime; the font that was current comes back at its
// end. Without a font (headless, or none of that name) IsValid is false.
class xGuiTextMeasure {
public:
    xGuiTextMeasure(const char* who, const xRoot* widget, const char* fontName);
    ~xGuiTextMeasure();
    xGuiTextMeasure(const xGuiTextMeasure&) = delete;
    xGuiTextMeasure& operator=(const xGuiTextMeasure&) = delete;
    bool IsValid() const { return this->font != nullptr; }
    // The text's size in screen units (zero without a font).
    vector2 Extent(const char* text) const;
    // How far any printable character reaches above or below a line's
    // cell in the font (xGuiGlyphOverhang; zero without a font).
    float Overhang() const;

private:
    xRef<xFont2> ref;
    bool reported;
    xFont2* font;
    xFont2* previous;
};

#endif
