#ifndef X_D3D9FONT_H
#define X_D3D9FONT_H
//------------------------------------------------------------------------------
//  xD3D9Font (class "xd3d9font"): the device font. Loading looks the face up
//  with fontconfig (type face, weight, italic; "Arial" finds Liberation
//  Sans) or takes it from the description's font file, read through the
//  file server and used by this font only. FreeType renders the glyphs of
//  all 256 Windows-1252 bytes at the cell height (ascent plus descent)
//  max(minFontHeight, truncate(fontScale x height)): grey glyphs when
//  antialiased, one-bit glyphs otherwise. They go into one atlas, which
//  reaches the device when the font is first drawn (and again after a
//  device loss). Measuring needs no device.
//
//  Layout measures and places texts the way the server's text operations
//  ask: lines break at line feeds (unless single line), tabs expand to
//  eight average character widths when asked, control characters take no
//  room, and the block is aligned in its rectangle.
//
//  xD3D9TextSprite: the built-in OpenGL program that draws glyph quads at
//  exact pixel positions of the bound target, batched between Begin and
//  End; End restores every OpenGL state that Begin or the draws changed.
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

class xD3D9Font : public xFont2 {
public:
    xD3D9Font();
    virtual ~xD3D9Font();

    bool LoadResource() override;
    void UnloadResource() override;
    void OnLost() override;
    void OnRestored() override;
    int GetByteSize() override { return 0; }

    // The cell height in pixels (0 while unloaded).
    int GetHeight() const { return this->height; }
    int GetAscent() const { return this->ascent; }
    // The face in use: the font file's name or the path fontconfig gave.
    const char* GetFaceFile() const { return this->faceFile.Get(); }
    // Lays out len bytes of text in the rectangle; the quads of the glyphs
    // that show are appended to quads (when given). Returns the size of the
    // text block (widest line, lines x height).
    void Layout(const char* text, int len, const xPixelRect& rect, int format, std::vector<xGlyphQuad>* quads,
                int& width, int& blockHeight) const;
    // The atlas texture of the current device, uploaded on first use; 0
    // when the font is not loaded.
    uint32_t GetAtlasTexture();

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
    void ReleaseAtlas();
    int Advance(unsigned char c) const;

    int height;
    int ascent;
    int tabWidth;
    xString faceFile;
    Glyph glyphs[256];
    int atlasWidth;
    int atlasHeight;
    std::vector<uint8_t> atlasPixels;
    uint32_t atlasTexture;
};

class xD3D9TextSprite {
public:
    xD3D9TextSprite();
    ~xD3D9TextSprite();
    // Needs the device's context. flipY: the context has no clip control,
    // so y is turned round to keep row 0 at the top.
    bool Create(bool flipY);
    void Destroy();
    bool IsValid() const { return 0 != this->program; }
    // Saves the state it will change; text then draws with alpha blending
    // into the bound target.
    void Begin();
    // Queues the text's glyphs in the colour (8-bit ARGB); clip null draws
    // unclipped. Glyphs of several calls go to the device together.
    void Draw(xD3D9Font* font, const char* text, int len, const xPixelRect& rect, int format, uint32_t argb,
              const xPixelRect* clip);
    void End();
    // Batches sent to the device (for the counters of tests).
    int GetNumFlushes() const { return this->numFlushes; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t rgba[4];
    };
    void Flush();

    uint32_t program;
    uint32_t vertexArray;
    uint32_t vertexBuffer;
    int locTarget;
    int locFlip;
    int locAtlas;
    bool flip;
    bool inBegin;
    std::vector<Vertex> vertices;
    std::vector<xGlyphQuad> quads;
    uint32_t batchTexture;
    bool batchClipped;
    xPixelRect batchClip;
    int numFlushes;
    // The state Begin found.
    struct SavedState {
        int program, vertexArray, arrayBuffer, activeTexture, texture, sampler;
        int blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
        int scissorBox[4];
        int viewport[4];
        int polygonMode[2];
        unsigned char blend, depthTest, cullFace, stencilTest, scissorTest, depthMask;
        unsigned char colorMask[4];
    } saved;
};

#endif
