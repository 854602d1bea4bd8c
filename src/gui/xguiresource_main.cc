//------------------------------------------------------------------------------
//  xGuiResource
//------------------------------------------------------------------------------
#include "gui/xguiresource.h"
#include "gfx2/xgfxserver2.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "resource/xtexture2.h"

xGuiResource::xGuiResource()
    : color(1.0f, 1.0f, 1.0f, 1.0f), renderTarget(false), touched(false), loadFailed(false)
{
}

xGuiResource::~xGuiResource()
{
    if (xTexture2* tex = this->refTexture.get_unsafe()) {
        this->refTexture.Invalidate();
        tex->Release();
    }
}

bool xGuiResource::IsValid() const
{
    xTexture2* tex = this->refTexture.get_unsafe();
    return tex && tex->IsLoaded();
}

bool xGuiResource::Load()
{
    if (this->IsValid()) return true;
    if (this->loadFailed) return false;
    // Headless there is no device to hold a texture.
    if (!xGfxServer2::HasInstance()) return false;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (this->renderTarget) {
        // A colour target that can be drawn as a texture.
        xTexture2* rt = gfx->NewRenderTarget(nullptr, (int)this->pixelRect.right, (int)this->pixelRect.bottom,
                                             xTexture2::X8R8G8B8,
                                             xTexture2::CreateEmpty | xTexture2::CreateFromRawCompoundFile |
                                                 xTexture2::RenderTargetColor | xTexture2::Dynamic);
        if (!rt) {
            x_printf("xGuiResource: could not create render target %s!\n", this->name.Get());
            this->loadFailed = true;
            return false;
        }
        this->refTexture = rt;
        return true;
    }
    if (this->texName.IsEmpty()) return false;
    // The texture loader ends the program on a missing file; a skin line
    // typed at the console must not.
    if (!this->refTexture.isvalid() && !xKernelServer::Instance()->GetFileServer()->FileExists(this->texName.Get())) {
        x_printf("xGuiResource: could not load texture %s!\n", this->texName.Get());
        this->loadFailed = true;
        return false;
    }
    if (!this->refTexture.isvalid()) {
        xTexture2* tex = gfx->NewTexture(this->texName.Get());
        if (!tex) return false;
        this->refTexture = tex;
    }
    xTexture2* tex = this->refTexture.get_unsafe();
    if (!tex->IsLoaded()) {
        tex->SetFilename(this->texName);
        if (!tex->Load()) {
            // Not fatal: a skin line typed at the console must not end the
            // game; the brush draws nothing.
            x_printf("xGuiResource: could not load texture %s!\n", this->texName.Get());
            this->refTexture.Invalidate();
            tex->Release();
            this->loadFailed = true;
            return false;
        }
    }
    return true;
}

void xGuiResource::Unload()
{
    if (xTexture2* tex = this->refTexture.get_unsafe()) {
        this->refTexture.Invalidate();
        tex->Release();
    }
}

xTexture2* xGuiResource::GetTexture()
{
    if (!this->IsValid()) this->Load();
    return this->IsValid() ? this->refTexture.get_unsafe() : nullptr;
}

int xGuiResource::GetTextureWidth()
{
    xTexture2* tex = this->GetTexture();
    return tex ? tex->GetWidth() : 0;
}

int xGuiResource::GetTextureHeight()
{
    xTexture2* tex = this->GetTexture();
    return tex ? tex->GetHeight() : 0;
}

xGuiRect xGuiResource::ComputeUvRect(const xGuiRect& p, float w, float h)
{
    // The left and top edges half a texel inwards, v from the bottom.
    return xGuiRect((p.left + 0.5f) / w, 1.0f - p.bottom / h, p.right / w, 1.0f - (p.top + 0.5f) / h);
}

const xGuiRect& xGuiResource::GetUvRect()
{
    const int w = this->GetTextureWidth();
    const int h = this->GetTextureHeight();
    if ((w > 0) && (h > 0)) this->uvRect = ComputeUvRect(this->pixelRect, (float)w, (float)h);
    return this->uvRect;
}
