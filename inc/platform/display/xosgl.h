#ifndef XOS_GL_H
#define XOS_GL_H
//------------------------------------------------------------------------------
//  The OpenGL side of the display: the off-screen back buffer (colour and
//  depth of the display mode's size), clearing, presenting it scaled into
//  the window and reading pixels back.
//
//  Every render target, the back buffer included, holds its top row first:
//  with clip control the context maps the top of the image to row 0;
//  without it the shaders flip. Presenting flips once, into the window.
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

// Default render states: culling of the triangles that are clockwise on
// screen, dithering on.
void xOsGlSetDefaultStates(bool clipControl);

class xOsBackBuffer {
public:
    xOsBackBuffer();
    ~xOsBackBuffer();
    // Needs the current context. False when the framebuffer is incomplete.
    bool Create(int w, int h, xOsColorFormat color, xOsDepthFormat depth);
    void Destroy();
    bool IsValid() const { return 0 != this->fbo; }
    uint32_t GetFramebuffer() const { return this->fbo; }
    int GetWidth() const { return this->width; }
    int GetHeight() const { return this->height; }
    // Draws (and reads) into the back buffer from now on, on the whole
    // buffer.
    void Bind();
    // Copies the back buffer into the window's drawable of winW x winH,
    // scaled with its aspect kept, black around it, and swaps.
    void Present(xOsWindow& window);
    // The 8-bit RGBA values of one pixel, (0, 0) being the top left.
    bool ReadPixel(int x, int y, uint8_t rgba[4]);
    // The depth-stencil renderbuffer and whether it has stencil bits.
    uint32_t GetDepthBuffer() const { return this->depthRb; }
    bool DepthHasStencil() const { return this->depthStencil; }
    // The OpenGL internal format of the colour buffer (0 without one): a
    // copy into a buffer of the same format is a plain memory copy for
    // the driver, not a drawn quad.
    uint32_t GetColorInternalFormat() const { return this->colorInternal; }

private:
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
