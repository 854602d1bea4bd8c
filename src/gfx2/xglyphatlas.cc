//------------------------------------------------------------------------------
//  xGlyphAtlas: face lookup, glyph rendering into the atlas, and layout.
//------------------------------------------------------------------------------
#include "gfx2/xglyphatlas.h"
#include "gfx2/xgfxtrace.h"
#include "base/xcodepage.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// A font file larger than this is no font.
const int MaxFontFileSize = 64 * 1024 * 1024;
// The atlas never grows beyond this in either direction.
const int MaxAtlasSize = 4096;

// The weights of the description's 0..4; anything else leaves the choice to
// the font lookup.
int WeightOf(int w)
{
    // The values are OpenType weights, which LookUpFace converts for fontconfig; 0 leaves the
    // weight out of the pattern and, like anything under 600, asks for no bold.
    static const int weights[] = {100, 300, 400, 700, 800};
    return (w >= 0 && w <= 4) ? weights[w] : 0;
}

bool ReadFile(const char* name, std::string& bytes)
{
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    // A read that fails and a file that is empty both count as unreadable; the size limit is
    // handed to the read.
    return fs->ReadWholeFile(name, bytes, MaxFontFileSize) && !bytes.empty();
}

bool FaceIsBold(FT_Face face)
{
    TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    // FreeType gives an absent OS/2 table the version 0xFFFF; with a table, weight class 600 and
    // up is bold, so 600 counts and 500 does not, else the style flag decides.
    if (os2 && 0xFFFF != os2->version) return os2->usWeightClass >= 600;
    return 0 != (face->style_flags & FT_STYLE_FLAG_BOLD);
}

bool FaceIsItalic(FT_Face face)
{
    return 0 != (face->style_flags & FT_STYLE_FLAG_ITALIC);
}

// The face of the file whose family is the type face, closest in weight and
// slant; null when the file holds no such face.
FT_Face FaceFromFile(FT_Library lib, const std::string& bytes, const std::string& family, bool bold,
                     bool italic)
{
    FT_Face best = 0;
    // Scores run 0 to 3, a weight mismatch costing 2 and a slant mismatch 1: for a bold italic
    // request a bold upright face (1) beats a regular italic one (2); 99 means nothing found yet.
    int bestScore = 99;
    long numFaces = 1;
    // The first face opened tells how many the file holds; the loop ends after 64 faces or at the
    // first one FreeType cannot open.
    for (long i = 0; i < numFaces && i < 64; i++) {
        FT_Face face = 0;
        if (FT_New_Memory_Face(lib, (const FT_Byte*)bytes.data(), (FT_Long)bytes.size(), i, &face)) break;
        numFaces = face->num_faces;
        if (face->family_name && 0 == strcasecmp(face->family_name, family.c_str())) {
            int score = (FaceIsBold(face) != bold ? 2 : 0) + (FaceIsItalic(face) != italic ? 1 : 0);
            if (score < bestScore) {
                if (best) FT_Done_Face(best);
                best = face;
                bestScore = score;
                // The kept face skips the FT_Done_Face below; only a strictly lower score replaces
                // it, so on a tie the earlier face stays.
                continue;
            }
        }
        FT_Done_Face(face);
    }
    return best;
}

// What fontconfig makes of the type face, weight and slant.
bool LookUpFace(const std::string& family, int weight, bool italic, std::string& path, int& index)
{
    static bool ready = false;
    // A failed FcInit is tried again on the next call.
    if (!ready) ready = FcInit();
    if (!ready) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family.c_str());
    if (weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(0, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(0, pattern, &result);
    FcPatternDestroy(pattern);
    // FcFontMatch returns the closest installed font, which can be of another family than the one
    // asked for.
    if (!match) return false;
    FcChar8* file = 0;
    int i = 0;
    bool ok = (FcResultMatch == FcPatternGetString(match, FC_FILE, 0, &file)) && file;
    if (ok) {
        path = (const char*)file;
        if (FcResultMatch != FcPatternGetInteger(match, FC_INDEX, 0, &i)) i = 0;
        index = i;
    }
    FcPatternDestroy(match);
    return ok;
}

// Copies a rendered glyph bitmap as one byte of coverage per pixel.
void CopyBitmap(const FT_Bitmap& bm, std::vector<uint8_t>& out)
{
    // Zero-filled first, so pixel modes other than mono and gray copy as blank.
    out.assign((size_t)bm.width * bm.rows, 0);
    for (unsigned int y = 0; y < bm.rows; y++) {
        // With a negative pitch rows are counted from the far end: row y is read at offset
        // (rows-1-y) times the absolute pitch.
        const uint8_t* row = bm.buffer + (bm.pitch >= 0 ? (long)y * bm.pitch : (long)(bm.rows - 1 - y) * -bm.pitch);
        for (unsigned int x = 0; x < bm.width; x++) {
            uint8_t c = 0;
            if (FT_PIXEL_MODE_MONO == bm.pixel_mode) {
                // Mono packs eight pixels per byte, highest bit first: pixel 10 is bit 0x20 of
                // byte 1.
                c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (FT_PIXEL_MODE_GRAY == bm.pixel_mode) {
                // Gray levels are scaled to 0..255; with 256 levels a value passes unchanged.
                c = (uint8_t)((row[x] * 255) / (bm.num_grays > 1 ? bm.num_grays - 1 : 255));
            }
            out[(size_t)y * bm.width + x] = c;
        }
    }
}

bool IsControl(uint32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

} // namespace

xGlyphAtlas::xGlyphAtlas() : height(0), ascent(0), tabWidth(0), atlasWidth(0), atlasHeight(0)
{
}

bool xGlyphAtlas::Build(const xFontDesc& desc, float fontScale, int minFontHeight)
{
    x_assert(this->pixels.empty());
    // The scaled height is truncated, then raised to the minimum: height 12 at scale 1.5 gives 18,
    // at scale 0.5 with a minimum of 10 gives 10; above MaxAtlasSize/8, that is 512, the build
    // fails.
    int cellHeight = std::max(minFontHeight, (int)(fontScale * (float)desc.GetHeight()));
    // Taller than the atlas can hold is no font either.
    if (cellHeight <= 0 || cellHeight > MaxAtlasSize / 8) {
        X_GFXTRACE(0, "D3DXCreateFont() failed!");
        return false;
    }
    std::string family = x_cp1252toutf8(desc.GetTypeFace());
    int weight = WeightOf(desc.GetWeight());
    // Only the weight indices 3 and 4, at 700 and 800, ask for bold.
    bool wantBold = weight >= 600;
    bool wantItalic = desc.GetItalic();

    FT_Library lib = 0;
    if (FT_Init_FreeType(&lib)) {
        X_GFXTRACE(0, "D3DXCreateFont() failed!");
        return false;
    }
    // The file's bytes must outlive the face made from them.
    std::string fileBytes;
    FT_Face face = 0;
    xString source;
    // A named font file is tried first; any failure there falls back to the system lookup below.
    if (desc.GetFontFile()) {
        const char* fileName = desc.GetFontFile();
        if (!ReadFile(fileName, fileBytes)) {
            x_printf("xD3D9Font: could not read the font file '%s'\n", fileName);
        } else if (!(face = FaceFromFile(lib, fileBytes, family, wantBold, wantItalic))) {
            x_printf("xD3D9Font: the font file '%s' holds no face '%s'\n", fileName, desc.GetTypeFace());
        } else {
            source = fileName;
        }
    }
    if (!face) {
        std::string path;
        int index = 0;
        if (LookUpFace(family, weight, wantItalic, path, index) && !FT_New_Face(lib, path.c_str(), index, &face)) {
            source = path.c_str();
        } else {
            face = 0;
        }
    }
    // Bitmap-only faces are refused because the glyphs are sized by scaling the outlines.
    if (!face || !FT_IS_SCALABLE(face)) {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
        X_GFXTRACE(0, "D3DXCreateFont() failed!");
        return false;
    }

    // The cell height is ascent plus descent, measured as the system's own
    // text metrics do (the font's Windows ascent and descent where it has
    // them).
    long asc = face->ascender;
    long desc2 = -face->descender;
    TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    // The Windows metrics are used only if the table exists and they are not both zero.
    if (os2 && 0xFFFF != os2->version && (os2->usWinAscent + os2->usWinDescent) > 0) {
        asc = os2->usWinAscent;
        desc2 = os2->usWinDescent;
    }
    // With no usable metrics the whole em counts as ascent.
    if (asc + desc2 <= 0) {
        asc = face->units_per_EM;
        desc2 = 0;
    }
    long cellUnits = asc + desc2;
    // Scales the em so ascent plus descent fill the cell, rounded: a 16-pixel cell, 2048 units per
    // em and 2400 cell units give (16*64*2048+1200)/2400 = 874, about 13.66 pixels in 26.6 fixed
    // point; at 72 dpi a point is a pixel.
    FT_F26Dot6 em = (FT_F26Dot6)(((long long)cellHeight * 64 * face->units_per_EM + cellUnits / 2) / cellUnits);
    FT_Set_Char_Size(face, 0, em, 72, 72);
    this->height = cellHeight;
    // The same ratio places the baseline: an ascent of 1900 of 2400 units in a 16-pixel cell
    // rounds to 13.
    this->ascent = (int)((cellHeight * asc + cellUnits / 2) / cellUnits);

    bool antiAliased = desc.GetAntiAliased();
    FT_Int32 loadFlags = antiAliased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    FT_Render_Mode renderMode = antiAliased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    // A face that lacks the slant or weight asked for gets it made up.
    bool makeItalic = wantItalic && !FaceIsItalic(face);
    bool makeBold = wantBold && !FaceIsBold(face);

    std::vector<uint8_t> bitmaps[256];
    for (int c = 0; c < 256; c++) {
        Glyph& g = this->glyphs[c];
        g = Glyph();
        // Byte c is a Windows-1252 code; the font is asked for its Unicode character.
        uint32_t cp = x_cp1252tounicode((unsigned char)c);
        // Control characters (line feeds and tabs among them) take no room.
        if (IsControl(cp)) continue;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, index, loadFlags)) continue;
        FT_GlyphSlot slot = face->glyph;
        if (FT_GLYPH_FORMAT_OUTLINE == slot->format) {
            if (makeItalic) FT_GlyphSlot_Oblique(slot);
            if (makeBold) FT_GlyphSlot_Embolden(slot);
        }
        // The advance is 26.6 fixed point rounded to whole pixels: 600 gives (600+32)>>6 = 9.
        g.advance = (int)((slot->advance.x + 32) >> 6);
        // A glyph that fails to render still advances the pen but draws nothing.
        if (FT_Render_Glyph(slot, renderMode)) continue;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.w = (int)slot->bitmap.width;
        g.h = (int)slot->bitmap.rows;
        CopyBitmap(slot->bitmap, bitmaps[c]);
    }
    // The OS/2 average width is scaled like the ascent; without it the advance of 'x' is used.
    int avgWidth = (os2 && 0xFFFF != os2->version && os2->xAvgCharWidth > 0)
                       ? (int)((cellHeight * (long)os2->xAvgCharWidth + cellUnits / 2) / cellUnits)
                       : this->glyphs['x'].advance;
    // Tab stops lie eight average widths apart, at least 8 pixels.
    this->tabWidth = 8 * std::max(1, avgWidth);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // Rows of glyphs, one pixel apart; the atlas widens until it is not
    // taller than wide.
    int width = 256;
    int totalHeight = 0;
    // Glyphs are packed left to right in rows with one-pixel gaps; if the result is taller than
    // wide the width doubles and packing restarts, so a 256-wide pack 300 high is redone at 512.
    for (;;) {
        int x = 1, y = 1, rowHeight = 0;
        for (int c = 0; c < 256; c++) {
            Glyph& g = this->glyphs[c];
            if (g.w <= 0 || g.h <= 0) continue;
            if (x + g.w + 1 > width) {
                x = 1;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            g.u = x;
            g.v = y;
            x += g.w + 1;
            rowHeight = std::max(rowHeight, g.h);
        }
        totalHeight = y + rowHeight + 1;
        // Packing stops at MaxAtlasSize width even while still too tall; the height check follows.
        if (totalHeight <= width || width >= MaxAtlasSize) break;
        width *= 2;
    }
    if (totalHeight > MaxAtlasSize) {
        X_GFXTRACE(0, "D3DXCreateFont() failed!");
        // Cleared glyphs and a zero height make Layout return at once for this atlas.
        for (Glyph& g : this->glyphs) g = Glyph();
        this->height = this->ascent = 0;
        return false;
    }
    this->atlasWidth = width;
    this->atlasHeight = totalHeight;
    // One byte of coverage per pixel; gaps and unused space stay 0.
    this->pixels.assign((size_t)width * totalHeight, 0);
    for (int c = 0; c < 256; c++) {
        const Glyph& g = this->glyphs[c];
        for (int y = 0; y < g.h; y++) {
            memcpy(&this->pixels[(size_t)(g.v + y) * width + g.u], &bitmaps[c][(size_t)y * g.w], (size_t)g.w);
        }
    }
    this->faceFile = source;
    return true;
}

void xGlyphAtlas::Clear()
{
    this->pixels.clear();
    this->pixels.shrink_to_fit();
    for (Glyph& g : this->glyphs) g = Glyph();
    this->height = this->ascent = this->tabWidth = 0;
    this->faceFile.Clear();
}

int xGlyphAtlas::Advance(unsigned char c) const
{
    return this->glyphs[c].advance;
}

void xGlyphAtlas::Layout(const char* text, int len, const xPixelRect& rect, int format, std::vector<xGlyphQuad>* quads,
                       int& width, int& blockHeight) const
{
    width = blockHeight = 0;
    // The outputs are zero for null or empty text and for an atlas that was never built or failed
    // to build.
    if (!text || len <= 0 || this->height <= 0) return;
    // The lines: [start, end) each; a carriage return with its line feed
    // ends one line.
    struct Line {
        int start, end, width;
    };
    std::vector<Line> lines;
    bool expandTabs = 0 != (format & xTextExpandTabs);
    auto lineWidth = [&](int start, int end) {
        int w = 0;
        for (int i = start; i < end; i++) {
            unsigned char c = (unsigned char)text[i];
            if ('\t' == c && expandTabs) {
                // A tab moves to the next stop even from one: with stops of 56, pen 30 goes to 56
                // and 56 goes to 112.
                w = (w / this->tabWidth + 1) * this->tabWidth;
            } else {
                w += this->Advance(c);
            }
        }
        return w;
    };
    if (format & xTextSingleLine) {
        // In single-line mode line feeds and carriage returns are plain characters; as controls
        // they take no room.
        lines.push_back({0, len, lineWidth(0, len)});
    } else {
        int start = 0;
        for (int i = 0; i <= len; i++) {
            // Each line feed or carriage return ends a line, so a trailing one adds an empty last
            // line: "a\n" is two lines.
            if (i == len || '\n' == text[i] || '\r' == text[i]) {
                lines.push_back({start, i, lineWidth(start, i)});
                // A carriage return followed by a line feed ends just one line: "a\r\nb" gives
                // [0,1) and [3,4).
                if (i < len && '\r' == text[i] && i + 1 < len && '\n' == text[i + 1]) i++;
                start = i + 1;
            }
        }
    }
    for (const Line& l : lines) width = std::max(width, l.width);
    blockHeight = (int)lines.size() * this->height;
    // Without quads the call only measures.
    if (!quads) return;

    int y = rect.top;
    // Bottom is checked before vertical centring; a block taller than the rect then starts above
    // its top.
    if (format & xTextBottom) {
        y = rect.bottom - blockHeight;
    } else if (format & xTextVCenter) {
        y = rect.top + (rect.bottom - rect.top - blockHeight) / 2;
    }
    for (const Line& l : lines) {
        int x = rect.left;
        // Right is checked before centring; a 50-pixel line in a 200-wide rect centres at left
        // plus 75.
        if (format & xTextRight) {
            x = rect.right - l.width;
        } else if (format & xTextCenter) {
            x = rect.left + (rect.right - rect.left - l.width) / 2;
        }
        int pen = 0;
        for (int i = l.start; i < l.end; i++) {
            unsigned char c = (unsigned char)text[i];
            if ('\t' == c && expandTabs) {
                pen = (pen / this->tabWidth + 1) * this->tabWidth;
                continue;
            }
            const Glyph& g = this->glyphs[c];
            if (g.w > 0 && g.h > 0) {
                // The pen sits on the baseline at y plus ascent; the bitmap's top row lies g.top
                // pixels above it.
                quads->push_back({x + pen + g.left, y + this->ascent - g.top, g.w, g.h, g.u, g.v});
            }
            // Characters without pixels still advance the pen.
            pen += g.advance;
        }
        y += this->height;
    }
}
