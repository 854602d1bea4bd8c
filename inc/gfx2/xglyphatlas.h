#ifndef X_GLYPHATLAS_H
#define X_GLYPHATLAS_H
//------------------------------------------------------------------------------
//  xGlyphAtlas: the device-free half of a font. Building looks the face up
//  with fontconfig (type face, weight, italic; "Arial" finds Liberation
//  Sans) or takes it from the description's font file, read through the
//  file server. FreeType renders the glyphs of all 256 Windows-1252 bytes
//  at the cell height (ascent plus descent) max(minFontHeight,
//  truncate(fontScale x height)): grey glyphs when antialiased, one-bit
//  glyphs otherwise. They go into one atlas of coverage bytes, which the
//  device font hands to its device.
//
//  Layout measures and places texts the way the server's text operations
//  ask: lines break at line feeds (unless single line), tabs expand to
//  eight average character widths when asked, control characters take no
//  room, and the block is aligned in its rectangle.
//------------------------------------------------------------------------------
#include "resource/xfont2.h"
#include "util/xstring.h"
#include <cstdint>
#include <vector>

// Layout and drawing flags of the device: the server's text flags plus two
// of its own.
enum xD3D9TextFormat {
    xTextBottom = 0x1,
    xTextTop = 0x2,
    xTextCenter = 0x4,
    xTextLeft = 0x8,
    xTextRight = 0x10,
    xTextVCenter = 0x20,
    xTextNoClip = 0x40,
    xTextExpandTabs = 0x80,
    xTextWordBreak = 0x100,
    // Line feeds do not break; they take no room.
    xTextSingleLine = 0x10000,
};

// A rectangle in pixels, right and bottom exclusive.
struct xPixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One glyph to draw: a target rectangle in pixels and where it sits in the
// atlas.
struct xGlyphQuad {
    int x, y, w, h;
    int u, v;
};

class xGlyphAtlas {
public:
    xGlyphAtlas();

    // Renders the described font into the atlas, which must be empty.
    // False (with a graphics trace) when no face is found or the glyphs do
    // not fit.
    bool Build(const xFontDesc& desc, float fontScale, int minFontHeight);
    // Back to the empty atlas.
    void Clear();
    bool IsEmpty() const { return this->pixels.empty(); }

    // The cell height in pixels (0 while empty).
    int GetHeight() const { return this->height; }
    int GetAscent() const { return this->ascent; }
    // The face in use: the font file's name or the path fontconfig gave.
    const char* GetFaceFile() const { return this->faceFile.Get(); }
    // One byte of coverage per pixel, top row first.
    int GetAtlasWidth() const { return this->atlasWidth; }
    int GetAtlasHeight() const { return this->atlasHeight; }
    const uint8_t* GetPixels() const { return this->pixels.data(); }
    // Lays out len bytes of text in the rectangle; the quads of the glyphs
    // that show are appended to quads (when given). Returns the size of the
    // text block (widest line, lines x height).
    void Layout(const char* text, int len, const xPixelRect& rect, int format, std::vector<xGlyphQuad>* quads,
                int& width, int& blockHeight) const;

private:
    struct Glyph {
        int advance = 0;
        int left = 0;
        int top = 0;
        int w = 0;
        int h = 0;
        int u = 0;
        int v = 0;
    };
    int Advance(unsigned char c) const;

    int height;
    int ascent;
    int tabWidth;
    xString faceFile;
    Glyph glyphs[256];
    int atlasWidth;
    int atlasHeight;
    std::vector<uint8_t> pixels;
};

#endif
