#ifndef X_GUIRESOURCE_H
#define X_GUIRESOURCE_H
//------------------------------------------------------------------------------
//  xGuiResource: one brush of a skin: a texture (a file, or a render target
//  for a dynamic brush), the brush's pixel rectangle in it (origin top
//  left; for a render target its width and height) and the colour it is
//  drawn with. The texture loads on first use; the skin unloads it again
//  after a frame in which nobody drew the brush (the touched mark).
//
//  Texture coordinates: the left and top edges move half a texel inwards,
//  v counts from the bottom of the texture (the GUI server writes 1 - v).
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xstring.h"
#include "gui/xguiwidget.h"

class xTexture2;

class xGuiResource {
public:
    xGuiResource();
    ~xGuiResource();

    // Loads the texture or makes the render target. A texture that does not
    // load is logged once and the brush draws nothing from then on.
    bool Load();
    void Unload();
    // The texture exists and is loaded.
    bool IsValid() const;

    // Load when not valid; null when the texture could not be made.
    xTexture2* GetTexture();
    int GetTextureWidth();
    int GetTextureHeight();
    // (u0, vLow, u1, vHigh) as left, top, right, bottom.
    const xGuiRect& GetUvRect();
    // Texture coordinates of a pixel rectangle in a texture of W x H.
    static xGuiRect ComputeUvRect(const xGuiRect& pixels, float w, float h);

    xString name;
    xString texName;
    // x0, y0, x1, y1 in texture pixels.
    xGuiRect pixelRect;
    xGuiRect uvRect;
    vector4 color;
    bool renderTarget;
    bool touched;

private:
    xRef<xTexture2> refTexture;
    bool loadFailed;
};

#endif
