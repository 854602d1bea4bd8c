#ifndef SCHOLIXGUI_PDAPIXELS_H
#define SCHOLIXGUI_PDAPIXELS_H
//------------------------------------------------------------------------------
//  The PDA and its widgets lay themselves out in pixels of the display
//  mode: while one of these lives, the GUI's reference display size (by
//  which brush pixel sizes are divided) is the display mode's, so every
//  brush keeps its pixel size on any display. Headless, without a graphics
//  server, the reference size stands in for the display mode.
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"

class xGuiPixelLayout {
public:
    xGuiPixelLayout() : saved(xGuiServer::Instance()->GetDisplaySize())
    {
        vector2 size = saved;
        if (xGfxServer2::HasInstance()) {
            const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
            size = vector2((float)mode.GetWidth(), (float)mode.GetHeight());
        }
        x_assert(size.x > 0.0f && size.y > 0.0f);
        this->display = size;
        xGuiServer::Instance()->SetDisplaySize(size);
    }
    ~xGuiPixelLayout() { xGuiServer::Instance()->SetDisplaySize(this->saved); }
    xGuiPixelLayout(const xGuiPixelLayout&) = delete;
    xGuiPixelLayout& operator=(const xGuiPixelLayout&) = delete;

    // The display mode in pixels, and one pixel in screen units.
    const vector2& Display() const { return this->display; }
    vector2 PixelSize() const { return vector2(1.0f / this->display.x, 1.0f / this->display.y); }

private:
    vector2 saved;
    vector2 display;
};

// True when the game master has its communications; otherwise logs why
// the widget named `who` shows nothing.
bool xScholixCommunicationsReady(const char* who);

#endif
