#ifndef X_D3D9FONT_H
#define X_D3D9FONT_H
//------------------------------------------------------------------------------
//  xD3D9Font (class "xd3d9font"): the device font. Its glyphs are rendered
//  into an atlas (xGlyphAtlas: face lookup, glyphs and layout), which
//  reaches the device when the font is first drawn (and again after a
//  device loss). Measuring needs no device.
//
//  xD3D9TextSprite: the built-in OpenGL program that draws glyph quads at
//  exact pixel positions of the bound target, batched between Begin and
//  End; End restores every OpenGL state that Begin or the draws changed.
//------------------------------------------------------------------------------
#include "gfx2/xglyphatlas.h"
#include "resource/xfont2.h"
#include <cstdint>
#include <vector>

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
    int GetHeight() const { return this->atlas.GetHeight(); }
    int GetAscent() const { return this->atlas.GetAscent(); }
    // The face in use: the font file's name or the path fontconfig gave.
    const char* GetFaceFile() const { return this->atlas.GetFaceFile(); }
    // Lays out len bytes of text in the rectangle (see xGlyphAtlas).
    void Layout(const char* text, int len, const xPixelRect& rect, int format, std::vector<xGlyphQuad>* quads,
                int& width, int& blockHeight) const
    {
        this->atlas.Layout(text, len, rect, format, quads, width, blockHeight);
    }
    // The atlas texture of the current device, uploaded on first use; 0
    // when the font is not loaded.
    uint32_t GetAtlasTexture();

private:
    void ReleaseAtlas();

    xGlyphAtlas atlas;
    uint32_t atlasTexture;
    // What the last failed build was asked for (empty after a success).
    xString failedKey;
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
    // The bound target is the window's own framebuffer (rows bottom first).
    bool intoWindow;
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
