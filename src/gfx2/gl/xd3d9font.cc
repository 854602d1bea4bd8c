//------------------------------------------------------------------------------
//  xD3D9Font: the glyph atlas on the device.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9font.h"
#include "gfx2/gl/xd3d9server.h"
#include "kernel/xkernelserver.h"
#include <epoxy/gl.h>
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xD3D9Font, "xfont2");

xD3D9Font::xD3D9Font() : atlasTexture(0)
{
}

xD3D9Font::~xD3D9Font()
{
    // The atlas and its texture are freed only when the font was loaded.
    if (this->IsLoaded()) this->Unload();
}

bool xD3D9Font::LoadResource()
{
    x_assert2(Unloaded == this->GetState(), "Unloaded == this->GetState()");
    x_assert2(this->atlas.IsEmpty(), "0 == this->d3dFont");
    // Without a graphics server, the font is built at scale 1 with a minimum height of 12 pixels.
    xGfxServer2* gfx = xGfxServer2::HasInstance() ? xGfxServer2::Instance() : 0;
    float scale = gfx ? gfx->GetFontScale() : 1.0f;
    int minHeight = gfx ? gfx->GetMinFontHeight() : 12;
    // A font that failed is not built again for the same description,
    // scale and minimum: every draw asks for it, and each failure would
    // report (with a box on a real display) again, frame after frame.
    const xFontDesc& desc = this->GetFontDesc();
    char key[512];
    // For example, a font with typeface Arial, no font file, height 16, weight 400, no italic,
    // scale 1.5 and minimum 12 gives "Arial||16|400|0|1.5|12". A change of scale or minimum makes
    // a new key, so the build is tried again.
    snprintf(key, sizeof(key), "%s|%s|%d|%d|%d|%g|%d", desc.GetTypeFace(), desc.GetFontFile() ? desc.GetFontFile() : "",
             desc.GetHeight(), desc.GetWeight(), desc.GetItalic() ? 1 : 0, scale, minHeight);
    // Only the latest failure is remembered, so a different description is always tried.
    if (!this->failedKey.IsEmpty() && this->failedKey == key) return false;
    if (!this->atlas.Build(desc, scale, minHeight)) {
        x_printf("xD3D9Font: font '%s' (%s, height %d, scale %g, at least %d pixels) cannot be made\n",
                 this->GetName(), desc.GetTypeFace(), desc.GetHeight(), scale, minHeight);
        this->failedKey = key;
        return false;
    }
    this->failedKey.Clear();
    this->SetState(Valid);
    return true;
}

void xD3D9Font::ReleaseAtlas()
{
    if (this->atlasTexture) {
        GLuint t = this->atlasTexture;
        glDeleteTextures(1, &t);
        this->atlasTexture = 0;
    }
}

void xD3D9Font::UnloadResource()
{
    x_assert2(Unloaded != this->GetState(), "Unloaded != this->GetState()");
    // The server must not keep drawing with a font whose glyphs are cleared.
    if (xGfxServer2::HasInstance() && xGfxServer2::Instance()->GetFont() == this) {
        xGfxServer2::Instance()->SetFont(0);
    }
    this->ReleaseAtlas();
    this->atlas.Clear();
    this->SetState(Unloaded);
}

// The glyphs stay in memory; the atlas texture goes with the device and is
// made again at the next draw, so no texture name outlives its context.
void xD3D9Font::OnLost()
{
    // A font that was never built has no texture to lose and keeps its state.
    if (this->atlas.IsEmpty()) return;
    x_assert2(Lost != this->GetState(), "Lost != this->GetState()");
    this->ReleaseAtlas();
    this->SetState(Lost);
}

void xD3D9Font::OnRestored()
{
    if (this->atlas.IsEmpty()) return;
    // The texture is not made here; GetAtlasTexture uploads it again on first use.
    x_assert2(Lost == this->GetState(), "Lost == this->GetState()");
    this->SetState(Valid);
}

uint32_t xD3D9Font::GetAtlasTexture()
{
    // The texture is made lazily and cached. It returns 0 while no glyphs are built.
    if (this->atlasTexture || this->atlas.IsEmpty()) return this->atlasTexture;
    // These bindings and unpack settings are saved and restored, so the caller's GL state is
    // unchanged by the upload.
    GLint prevTexture = 0, prevAlign = 0, prevRowLength = 0, prevUnpackBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &prevAlign);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &prevRowLength);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &prevUnpackBuffer);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // With no unpack buffer bound, the pixel pointer is read as client memory and not as a buffer
    // offset.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Rows are single bytes per pixel, so an atlas width that is not a multiple of 4 would
    // otherwise be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, this->atlas.GetAtlasWidth(), this->atlas.GetAtlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, this->atlas.GetPixels());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A single level with nearest filtering keeps the texture complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, prevAlign);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, prevRowLength);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, (GLuint)prevUnpackBuffer);
    glBindTexture(GL_TEXTURE_2D, (GLuint)prevTexture);
    int err = glGetError();
    // On error the name is deleted and atlasTexture stays 0, so the next call tries the upload
    // again.
    if (err) {
        X_GFXTRACE(err, "D3DXCreateFont() failed!");
        glDeleteTextures(1, &t);
        return 0;
    }
    this->atlasTexture = t;
    return t;
}
