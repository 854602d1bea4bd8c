//------------------------------------------------------------------------------
//  xGuiColorLabel
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "gui/xguicolortools.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"
#include "resource/xtexture2.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiColorLabel, "xguiwidget");

// Starts opaque white, so the swatch shows the texture untinted until another color is set.
xGuiColorLabel::xGuiColorLabel() : color(1.0f, 1.0f, 1.0f, 1.0f)
{
}

xGuiColorLabel::~xGuiColorLabel()
{
    // Same release as in OnHide, for a widget that is destroyed while it still holds the texture.
    if (xTexture2* tex = this->refTexture.get_unsafe()) {
        this->refTexture.Invalidate();
        tex->Release();
    }
}

void xGuiColorLabel::OnShow()
{
    xGuiWidget::OnShow();
    // Headless there is no device to hold the texture: nothing is drawn.
    if (!xGfxServer2::HasInstance() || !xGuiServer::HasInstance()) return;
    xGuiSkin* skin = xGuiServer::Instance()->GetSkin();
    // Without a skin no texture name can be built. A texture already held from an earlier show is
    // kept, so showing twice takes no second reference.
    if (!skin || this->refTexture.isvalid()) return;
    xString name = skin->GetTexturePrefix();
    name.Append("white");
    name.Append(skin->GetTexturePostfix());
    xTexture2* tex = xGfxServer2::Instance()->NewTexture(name.Get());
    if (!tex) x_error("xGuiColorLabel: failed to load texture '%s'!\n", name.Get());
    // Only a texture that is not yet loaded gets the file name and a load; one already loaded
    // under that name is used as it is.
    if (!tex->IsLoaded()) {
        tex->SetFilename(name);
        // The texture ships with the skin: without it the skin is broken.
        if (!tex->Load()) x_error("xGuiColorLabel: failed to load texture '%s'!\n", name.Get());
    }
    this->refTexture = tex;
}

void xGuiColorLabel::OnHide()
{
    if (xTexture2* tex = this->refTexture.get_unsafe()) {
        this->refTexture.Invalidate();
        tex->Release();
    }
    xGuiWidget::OnHide();
}

bool xGuiColorLabel::Render()
{
    if (!this->IsShown()) return false;
    if (xTexture2* tex = this->refTexture.get_unsafe()) {
        // The unit UV rectangle stretches the whole texture over the widget's screen rectangle,
        // tinted by color.
        xGuiServer::Instance()->DrawTexture(this->GetScreenSpaceRect(), xGuiRect(0.0f, 0.0f, 1.0f, 1.0f), this->color,
                                            tex);
    }
    // Returns true for any shown widget, even when no texture is held and nothing was drawn.
    return true;
}
