#ifndef XOS_GL_H
#define XOS_GL_H
//------------------------------------------------------------------------------
//  The OpenGL side of the display: the back buffer (colour and depth of the
//  display mode's size), clearing, presenting it into the window and
//  reading pixels back.
//
//  Every off-screen render target holds its top row first: with clip
//  control the context maps the top of the image to row 0; without it the
//  shaders flip. The window's own framebuffer holds its bottom row first.
//  Where the window is exactly the back buffer's size and formats (and the
//  context has clip control), the back buffer is the window's framebuffer
//  itself: frames are drawn straight into it with the clip origin at the
//  lower left, and presenting is only the swap. Elsewhere the back buffer
//  is an off-screen framebuffer that presenting copies, flipped and scaled,
//  into the window.
//------------------------------------------------------------------------------
#include <cstdint>
#include "platform/display/xoswindow.h"

// Colour and depth formats of a back buffer.
enum xOsColorFormat {
    xOsColorNone = 0,
    xOsColorX8R8G8B8,
    xOsColorR5G6B5,
};
enum xOsDepthFormat {
    xOsDepthNone = 0,
    xOsDepthD24S8,
    xOsDepthD24X4S4,
    xOsDepthD24X8,
    xOsDepthD16,
};

// The version of the current context times ten (33 for 3.3), 0 without one.
int xOsGlVersion();
bool xOsGlIsCoreProfile();
// Sets clip control (upper-left origin, depth 0..1) where the current
// context has it; false where it has not.
bool xOsGlUseClipControl();
// The renderer and version strings of the current context.
const char* xOsGlRenderer();
const char* xOsGlVersionString();
// Whether a renderer of that name draws with the processor (Mesa's
// llvmpipe, softpipe and swrast): such a renderer decodes every texel it
// samples from a block-compressed texture.
bool xOsGlIsSoftwareRenderer(const char* renderer);
// Whether 16-bit float colour targets can be drawn into.
bool xOsGlHasFloatTargets();

// Whether a framebuffer of that colour and depth format is complete.
bool xOsGlCheckFormats(xOsColorFormat color, xOsDepthFormat depth);

// Where the clip origin lies for the framebuffer bound for drawing (needs
// clip control): the upper left for an off-screen target, the lower left
// for the window's own framebuffer, so that the top of the picture is at
// its top either way. Nothing else depends on the origin: with clip
// control the winding of a triangle is judged as the engine sees it.
void xOsGlSetClipOrigin(bool windowFramebuffer);
// Whether the framebuffer bound for drawing is the window's own (rows
// bottom first).
bool xOsGlDrawingIntoWindow();
// Whether the window's own framebuffer of the current context has exactly
// that colour format (no alpha bits) and depth format.
bool xOsGlWindowHasFormats(xOsColorFormat color, xOsDepthFormat depth);

// Default render states: culling of the triangles that are clockwise on
// screen, dithering on.
void xOsGlSetDefaultStates(bool clipControl);

class xOsBackBuffer {
public:
    xOsBackBuffer();
    ~xOsBackBuffer();
    // Needs the current context. False when the framebuffer is incomplete.
    // inWindow: the window's own framebuffer is the back buffer (the caller
    // has checked its size and formats); only the depth-stencil buffer for
    // render targets without their own is made.
    bool Create(int w, int h, xOsColorFormat color, xOsDepthFormat depth, bool inWindow = false);
    void Destroy();
    bool IsValid() const { return this->valid; }
    bool IsInWindow() const { return this->inWindow; }
    // 0 (the window's own) in the window.
    uint32_t GetFramebuffer() const { return this->fbo; }
    int GetWidth() const { return this->width; }
    int GetHeight() const { return this->height; }
    // Draws (and reads) into the back buffer from now on, on the whole
    // buffer.
    void Bind();
    // Off-screen: copies the back buffer into the window's drawable,
    // scaled with its aspect kept, black around it, and swaps. In the
    // window: swaps.
    void Present(xOsWindow& window);
    // The 8-bit RGBA values of one pixel, (0, 0) being the top left.
    bool ReadPixel(int x, int y, uint8_t rgba[4]);
    // The depth-stencil renderbuffer and whether it has stencil bits. In
    // the window this is a buffer of its own for the render targets that
    // have none: the window's cannot be attached to them, so a target does
    // not see the depth that the frame drew into the window.
    uint32_t GetDepthBuffer() const { return this->depthRb; }
    bool DepthHasStencil() const { return this->depthStencil; }
    // The OpenGL internal format of the colour buffer (0 without one): a
    // copy into a buffer of the same format is a plain memory copy for
    // the driver, not a drawn quad. In the window, the format that holds
    // its pixels as they are.
    uint32_t GetColorInternalFormat() const { return this->colorInternal; }

private:
    bool valid;
    bool inWindow;
    bool depthStencil;
    uint32_t colorInternal;
    uint32_t fbo;
    uint32_t colorRb;
    uint32_t depthRb;
    int width;
    int height;
};

// Draws into a framebuffer of w x h from now on.
void xOsGlBindFramebuffer(uint32_t fbo, int w, int h);
// Attaches a depth(-stencil) renderbuffer to a framebuffer in place of
// the one it had; 0 detaches.
void xOsGlAttachDepth(uint32_t fbo, uint32_t renderbuffer, bool withStencil);

// Clears the bound draw buffer: colour (8-bit ARGB), depth and stencil as
// the flags say (1 colour, 2 depth, 4 stencil), ignoring write masks and
// the scissor.
void xOsGlClear(int flags, uint32_t argb, float depth, int stencil);

// The last OpenGL error code (0 when none) and its name.
int xOsGlGetError();
const char* xOsGlErrorName(int code);

#endif
