//------------------------------------------------------------------------------
//  xD3D9Server: the band of columns drawing is kept to.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9texture.h"
#include <epoxy/gl.h>
#include <cmath>

void xD3D9Server::SetScissorBand(float left, float right)
{
    if (!this->deviceOpen) return;
    int w = this->backBuffer.GetWidth(), h = this->backBuffer.GetHeight();
    if (xD3D9Texture* target = static_cast<xD3D9Texture*>(this->refRenderTarget.get_unsafe())) {
        w = target->GetWidth();
        h = target->GetHeight();
    }
    if (left <= 0.0f && right >= 1.0f) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // A column is drawn where its centre lies inside the band; one more on
    // each side keeps the edge of what covers the rest (drawn with its own
    // filtering) from ever showing a gap.
    int x0 = (int)std::floor(left * (float)w + 0.5f) - 1;
    int x1 = (int)std::ceil(right * (float)w - 0.5f) + 1;
    x0 = x0 < 0 ? 0 : (x0 > w ? w : x0);
    x1 = x1 < x0 ? x0 : (x1 > w ? w : x1);
    glEnable(GL_SCISSOR_TEST);
    // The band spans the whole height, so the target's row order does not
    // matter.
    glScissor(x0, 0, x1 - x0, h);
}
