//------------------------------------------------------------------------------
//  xOsWindow: what the window shows, read from the X server. Kept apart
//  from the rest of the window so that Xlib's names stay in this file.
//------------------------------------------------------------------------------
#include "platform/display/xoswindow.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

int failedRequests = 0;

int CountFailure(Display*, XErrorEvent*)
{
    failedRequests++;
    return 0;
}

// The 8-bit value of the channel that the mask selects.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    const unsigned long max = mask >> shift;
    const unsigned long v = (pixel & mask) >> shift;
    return (uint8_t)((v * 255 + max / 2) / max);
}

} // namespace

bool xOsWindow::ReadShownPixels(int w, int h, std::vector<uint8_t>& rgba) const
{
    if (!this->window || w <= 0 || h <= 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(this->window, &info) || SDL_SYSWM_X11 != info.subsystem) return false;
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes) || IsViewable != attributes.map_state ||
        attributes.width < w || attributes.height < h || !attributes.visual) {
        return false;
    }
    // A window that goes away meanwhile fails the request; Xlib's default
    // handler would end the program.
    XSync(display, False);
    failedRequests = 0;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(CountFailure);
    XImage* image = XGetImage(display, xwindow, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) return false;
    const bool ok = 0 == failedRequests;
    if (ok) {
        const Visual* v = attributes.visual;
        rgba.resize((size_t)w * h * 4);
        uint8_t* out = rgba.data();
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                const unsigned long p = XGetPixel(image, x, y);
                *out++ = Channel(p, v->red_mask);
                *out++ = Channel(p, v->green_mask);
                *out++ = Channel(p, v->blue_mask);
                *out++ = 255;
            }
        }
    }
    XDestroyImage(image);
    return ok;
}
