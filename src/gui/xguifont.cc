//------------------------------------------------------------------------------
//  Font lookup of the text widgets.
//------------------------------------------------------------------------------
#include "gui/xguifont.h"
#include "resource/xfont2.h"
#include "gfx2/xgfxserver2.h"
#include "kernel/xroot.h"
#include "resource/xresourceserver.h"
#include <algorithm>
#include <string>

xFont2* xGuiFindFont(const char* who, const xRoot* widget, const char* fontName, xRef<xFont2>& ref, bool& reported)
{
    // The font is cached in the caller's reference, so later calls skip the lookup. Without a
    // resource or graphics server, null is returned and nothing is reported.
    if (ref.isvalid()) return ref.get_unsafe();
    if (!xResourceServer::HasInstance() || !xGfxServer2::HasInstance()) return nullptr;
    xResource* font = xResourceServer::Instance()->FindResource(fontName, xResource::Font);
    if (!font) {
        // The caller's reported flag limits the message to once, so retries on every call do not
        // repeat it.
        if (!reported) {
            x_printf("%s %s: Unknown font '%s'!\n", who, widget->GetName(), fontName);
            reported = true;
        }
        return nullptr;
    }
    ref = static_cast<xFont2*>(font);
    return ref.get_unsafe();
}

bool xGuiFindFontLineHeight(const char* who, const xRoot* widget, const char* fontName, xRef<xFont2>& ref,
                            bool& reported, float& lineHeight)
{
    // A cached reference returns true without touching lineHeight, so the caller must keep the
    // value from its first successful call.
    if (ref.isvalid()) return true;
    xFont2* font = xGuiFindFont(who, widget, fontName, ref, reported);
    if (!font) return false;
    xGfxServer2* gfx = xGfxServer2::Instance();
    // The graphics server's current font is changed here and not restored.
    gfx->SetFont(font);
    // The line height is taken as the height of "X".
    lineHeight = gfx->GetTextExtent("X").y;
    return true;
}

xGuiTextMeasure::xGuiTextMeasure(const char* who, const xRoot* widget, const char* fontName)
    : reported(false), font(nullptr), previous(nullptr)
{
    // Sets the font for the object's lifetime and restores the previous one in the destructor, but
    // only when a font was found.
    this->font = xGuiFindFont(who, widget, fontName, this->ref, this->reported);
    if (!this->font) return;
    xGfxServer2* gfx = xGfxServer2::Instance();
    this->previous = gfx->GetFont();
    gfx->SetFont(this->font);
}

xGuiTextMeasure::~xGuiTextMeasure()
{
    if (this->font) xGfxServer2::Instance()->SetFont(this->previous);
}

vector2 xGuiTextMeasure::Extent(const char* text) const
{
    // Without a font every extent is zero.
    return this->font ? xGfxServer2::Instance()->GetTextExtent(text) : vector2(0.0f, 0.0f);
}

float xGuiTextMeasure::Overhang() const
{
    return this->font ? xGuiGlyphOverhang(xGuiPrintableChars().Get()) : 0.0f;
}

xString xGuiPrintableChars()
{
    std::string chars;
    // Builds the 224 characters from 32 to 255, skipping the control codes below 32.
    for (int c = 32; c < 256; c++) chars += (char)c;
    return xString(chars.c_str());
}

float xGuiGlyphOverhang(const char* chars)
{
    if (!xGfxServer2::HasInstance() || !chars) return 0.0f;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!gfx->GetFont()) return 0.0f;
    const float line = gfx->GetTextExtent("X").y;
    const vector2 rows = gfx->GetGlyphRows(chars);
    return std::max(0.0f, std::max(-rows.x, rows.y - line));
}
