//------------------------------------------------------------------------------
//  xGuiTextureView
//------------------------------------------------------------------------------
#include "gui/xguitextureview.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiTextureView, "xguiwidget");

// The defaults draw the whole texture, uv 0,0 to 1,1, untinted.
xGuiTextureView::xGuiTextureView() : color(1.0f, 1.0f, 1.0f, 1.0f), uvRect(0.0f, 0.0f, 1.0f, 1.0f)
{
}

xGuiTextureView::~xGuiTextureView()
{
}

bool xGuiTextureView::Render()
{
    if (!this->IsShown()) return false;
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiRect rect = this->GetScreenSpaceRect();
    // The brush is drawn even without a texture, and a shown view returns true either way.
    gui->DrawBrush(rect, this->DefaultBrush());
    if (xTexture2* tex = this->refTexture.get_unsafe()) {
        // The texture shows as it is, whatever the windows' fade colour.
        const vector4 previous = gui->GetGlobalColor();
        gui->SetGlobalColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
        gui->DrawTexture(rect, this->uvRect, this->color, tex);
        // Put back so later widgets draw with the fade colour they had.
        gui->SetGlobalColor(previous);
    }
    return true;
}
