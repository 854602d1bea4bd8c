#ifndef X_GUITEXTUREVIEW_H
#define X_GUITEXTUREVIEW_H
//------------------------------------------------------------------------------
//  xGuiTextureView (class "xguitextureview"): draws its default brush, then
//  one texture over its rectangle, with a texture rectangle and a colour.
//  The texture browser sets the texture; there are no script commands.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "resource/xtexture2.h"

class xGuiTextureView : public xGuiWidget {
public:
    xGuiTextureView();
    virtual ~xGuiTextureView();
    virtual bool Render();

    void SetTexture(xTexture2* tex) { this->refTexture = tex; }
    xTexture2* GetTexture() const { return this->refTexture.get_unsafe(); }
    void SetColor(const vector4& c) { this->color = c; }
    const vector4& GetColor() const { return this->color; }
    void SetUvRect(const xGuiRect& r) { this->uvRect = r; }
    const xGuiRect& GetUvRect() const { return this->uvRect; }

private:
    xRef<xTexture2> refTexture;
    vector4 color;
    xGuiRect uvRect;
};

#endif
