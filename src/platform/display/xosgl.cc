//------------------------------------------------------------------------------
//  The OpenGL side of the display, through libepoxy.
//------------------------------------------------------------------------------
#include "platform/display/xosgl.h"
#include <epoxy/gl.h>
#include <cstring>

int xOsGlVersion()
{
    // epoxy gives major * 10 + minor, e.g. 33 for OpenGL 3.3; the checks below compare against
    // that form.
    return epoxy_gl_version();
}

bool xOsGlIsCoreProfile()
{
    GLint mask = 0;
    // mask stays 0 when the query fails, which reads as not core.
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    return 0 != (mask & GL_CONTEXT_CORE_PROFILE_BIT);
}

bool xOsGlUseClipControl()
{
    // Clip control is core from 4.5 and otherwise comes from the extension. It sets an upper-left
    // origin and a 0..1 depth range. The error check tells whether the driver took it. Without
    // either, the state is left untouched and false is returned.
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) {
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        return GL_NO_ERROR == glGetError();
    }
    return false;
}

const char* xOsGlRenderer()
{
    const GLubyte* s = glGetString(GL_RENDERER);
    // An empty string instead of null lets callers pass the result straight on, e.g. to
    // xOsGlIsSoftwareRenderer.
    return s ? (const char*)s : "";
}

const char* xOsGlVersionString()
{
    const GLubyte* s = glGetString(GL_VERSION);
    return s ? (const char*)s : "";
}

bool xOsGlIsSoftwareRenderer(const char* renderer)
{
    if (!renderer) return false;
    // A case-sensitive substring test: a renderer string containing "llvmpipe" anywhere matches.
    static const char* const names[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
    for (const char* n : names) {
        if (strstr(renderer, n)) return true;
    }
    return false;
}

bool xOsGlHasFloatTargets()
{
    // Half-float colour attachments are required from 3.0 on.
    return epoxy_gl_version() >= 30;
}

// 0 marks a colour format with no OpenGL counterpart; every caller tests for it.
static GLenum ColorInternal(xOsColorFormat c)
{
    switch (c) {
    // The alpha of an X8 buffer is not kept and reads as 1.
    case xOsColorX8R8G8B8: return GL_RGB8;
    case xOsColorR5G6B5: return GL_RGB565;
    default: return 0;
    }
}

static GLenum DepthInternal(xOsDepthFormat d, GLenum& attachment)
{
    // Returns both the internal format and the attachment point. A combined depth-stencil format
    // must go to GL_DEPTH_STENCIL_ATTACHMENT so its stencil bits are attached too.
    switch (d) {
    case xOsDepthD24S8: attachment = GL_DEPTH_STENCIL_ATTACHMENT; return GL_DEPTH24_STENCIL8;
    case xOsDepthD24X8: attachment = GL_DEPTH_ATTACHMENT; return GL_DEPTH_COMPONENT24;
    case xOsDepthD16: attachment = GL_DEPTH_ATTACHMENT; return GL_DEPTH_COMPONENT16;
    // 4 stencil bits beside 24 depth bits have no OpenGL format.
    default: attachment = 0; return 0;
    }
}

// A renderbuffer of that internal format and size (left unbound).
static GLuint NewRenderbuffer(GLenum internal, int w, int h)
{
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, internal, w, h);
    // The renderbuffer binding is left at 0, not at what was bound before.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return rb;
}

// Builds a framebuffer; leaves it bound for drawing. False (and nothing
// left over) when a format has no OpenGL form or the result is incomplete.
static bool BuildFramebuffer(int w, int h, xOsColorFormat color, xOsDepthFormat depth, GLuint& fbo, GLuint& colorRb,
                             GLuint& depthRb)
{
    GLenum attachment = 0;
    GLenum ci = ColorInternal(color);
    GLenum di = DepthInternal(depth, attachment);
    // Detaching every queued buffer from the source before deleting the buffers lets
    // alDeleteBuffers remove them, because OpenAL refuses to delete a buffer that a source still
    // uses.
    fbo = colorRb = depthRb = 0;
    if (!ci || !di || w <= 0 || h <= 0) return false;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    colorRb = NewRenderbuffer(ci, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    depthRb = NewRenderbuffer(di, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depthRb);
    bool complete = GL_FRAMEBUFFER_COMPLETE == glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Drains every pending error. An error raised while building, such as a format refused by
    // glRenderbufferStorage, counts as incomplete. The error queue is left empty either way.
    while (GL_NO_ERROR != glGetError()) {
        complete = false;
    }
    if (!complete) {
        // The framebuffer is unbound before the deletes, so no deleted name stays bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colorRb);
        glDeleteRenderbuffers(1, &depthRb);
        fbo = colorRb = depthRb = 0;
    }
    return complete;
}

// Probes a format pair by building a 16x16 framebuffer and throwing it away. The caller's
// framebuffer binding is restored whether or not the build worked.
bool xOsGlCheckFormats(xOsColorFormat color, xOsDepthFormat depth)
{
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    GLuint fbo, c, d;
    bool ok = BuildFramebuffer(16, 16, color, depth, fbo, c, d);
    if (ok) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &c);
        glDeleteRenderbuffers(1, &d);
    }
    // GL_FRAMEBUFFER_BINDING is the draw binding, and rebinding through GL_FRAMEBUFFER sets both
    // read and draw to it.
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)prev);
    return ok;
}

void xOsGlSetClipOrigin(bool windowFramebuffer)
{
    // The window's rows run bottom-up, so the window keeps OpenGL's lower-left origin. Off-screen
    // back buffers use an upper-left origin, so their row 0 is the top, which Present's flipped
    // blit relies on.
    glClipControl(windowFramebuffer ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
}

bool xOsGlDrawingIntoWindow()
{
    GLint fbo = -1;
    // Only the window's default framebuffer has name 0. The -1 start reads as not-window if the
    // query writes nothing.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    return 0 == fbo;
}

bool xOsGlWindowHasFormats(xOsColorFormat color, xOsDepthFormat depth)
{
    int red, green, blue, depthBits, stencilBits;
    // Formats without a match return false before any GL state is touched.
    switch (color) {
    case xOsColorX8R8G8B8: red = green = blue = 8; break;
    case xOsColorR5G6B5: red = blue = 5, green = 6; break;
    default: return false;
    }
    // Every bit count must match exactly. For example, D24X8 expects no stencil, so a window with
    // 8 stencil bits fails for it. The window's alpha must also be 0 bits.
    switch (depth) {
    case xOsDepthD24S8: depthBits = 24, stencilBits = 8; break;
    case xOsDepthD24X8: depthBits = 24, stencilBits = 0; break;
    case xOsDepthD16: depthBits = 16, stencilBits = 0; break;
    default: return false;
    }
    GLint prev = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &prev);
    // The default framebuffer's attachments are named GL_BACK_LEFT, GL_DEPTH and GL_STENCIL, and
    // they can only be queried while it is bound.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    auto get = [](GLenum attachment, GLenum what) {
        GLint v = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, what, &v);
        return (int)v;
    };
    // An attachment exists when its object type is anything but GL_NONE.
    auto has = [&get](GLenum attachment) {
        return GL_NONE != get(attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE);
    };
    // An alpha channel would keep what is drawn into it, where the back
    // buffer's reads as 1 (blending with the target's alpha, read-back).
    bool ok = has(GL_BACK_LEFT) && GL_UNSIGNED_NORMALIZED == get(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE) &&
              red == get(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) &&
              green == get(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) &&
              blue == get(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) &&
              0 == get(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) && has(GL_DEPTH) &&
              depthBits == get(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) &&
              stencilBits == (has(GL_STENCIL) ? get(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) : 0);
    while (GL_NO_ERROR != glGetError()) ok = false;
    // Restores only the draw binding that was saved above.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)prev);
    return ok;
}

void xOsGlSetDefaultStates(bool clipControl)
{
    // The engine's front faces wind counter-clockwise on screen. With clip
    // control (upper-left origin) OpenGL judges the winding as the engine
    // sees it; the y flip of the shaders (no clip control) turns it round.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // With clip control the front face is counter-clockwise; otherwise it is clockwise.
    glFrontFace(clipControl ? GL_CCW : GL_CW);
    glEnable(GL_DITHER);
}

// Zero names and valid == false mean that nothing is owned.
xOsBackBuffer::xOsBackBuffer()
    : valid(false), inWindow(false), depthStencil(false), colorInternal(0), fbo(0), colorRb(0), depthRb(0), width(0),
      height(0)
{
}

xOsBackBuffer::~xOsBackBuffer()
{
    // The context may be gone already; its objects went with it.
}

// In window mode no framebuffer or colour renderbuffer is made: f and c stay 0, so Bind later
// binds 0, the window. Only a depth renderbuffer is created and kept in depthRb. Off-screen mode
// builds a complete framebuffer.
bool xOsBackBuffer::Create(int w, int h, xOsColorFormat color, xOsDepthFormat depth, bool window)
{
    // Earlier objects are released first, so a failed Create leaves the object empty with valid
    // false.
    this->Destroy();
    GLuint f = 0, c = 0, d = 0;
    if (window) {
        GLenum attachment = 0;
        GLenum di = DepthInternal(depth, attachment);
        // Uses the same format and size checks as BuildFramebuffer, so both modes accept the same
        // pairs.
        if (!ColorInternal(color) || !di || w <= 0 || h <= 0) return false;
        d = NewRenderbuffer(di, w, h);
        if (GL_NO_ERROR != glGetError()) {
            // Empties the rest of the error queue, so later glGetError checks don't see this
            // failure.
            while (GL_NO_ERROR != glGetError()) {
            }
            glDeleteRenderbuffers(1, &d);
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (!BuildFramebuffer(w, h, color, depth, f, c, d)) {
        return false;
    }
    this->valid = true;
    this->inWindow = window;
    this->fbo = f;
    this->colorRb = c;
    this->depthRb = d;
    // Only D24S8 carries stencil bits.
    this->depthStencil = (xOsDepthD24S8 == depth);
    this->colorInternal = ColorInternal(color);
    this->width = w;
    this->height = h;
    // BuildFramebuffer left the off-screen framebuffer bound; window mode bound 0. Either way, the
    // viewport now covers the whole buffer.
    glViewport(0, 0, w, h);
    return true;
}

void xOsBackBuffer::Destroy()
{
    // Zero names are skipped; in window mode fbo and colorRb are 0. Binding 0 first keeps a
    // deleted framebuffer from staying bound.
    if (this->valid) {
        GLuint f = this->fbo, c = this->colorRb, d = this->depthRb;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (f) glDeleteFramebuffers(1, &f);
        if (c) glDeleteRenderbuffers(1, &c);
        if (d) glDeleteRenderbuffers(1, &d);
    }
    this->valid = this->inWindow = false;
    this->fbo = this->colorRb = this->depthRb = 0;
    this->colorInternal = 0;
    this->width = this->height = 0;
}

void xOsBackBuffer::Bind()
{
    // fbo is 0 in window mode, which selects the window's framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, this->fbo);
    glViewport(0, 0, this->width, this->height);
}

void xOsBackBuffer::Present(xOsWindow& window)
{
    // Off-screen, the picture is fitted into the drawable with its aspect kept, the uncovered
    // borders are cleared, and the picture is blitted and swapped. The back buffer is then rebound
    // and the scissor restored so the next frame draws into it.
    if (!this->valid) return;
    if (this->inWindow) {
        window.Swap();
        return;
    }
    int winW, winH;
    window.GetDrawableSize(winW, winH);
    xOsRect r = xOsFitRect(this->width, this->height, winW, winH);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // The scissor test clips both the clear and the blit, so it is off while presenting.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A colour mask left from drawing would otherwise mask the border clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Black only where the picture leaves the window uncovered: a clear of
    // the whole window each frame costs a software renderer a full pass.
    if (r.x > 0 || r.y > 0 || r.w < winW || r.h < winH) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, this->fbo);
    // Row 0 of the back buffer is the top; row 0 of the window the bottom.
    // Same size: an exact copy; scaled: filtered.
    GLenum filter = (r.w == this->width && r.h == this->height) ? GL_NEAREST : GL_LINEAR;
    // The destination y runs from winH - r.y down to winH - r.y - r.h, which flips the rows. In
    // the example above it runs from 720 down to 0, so back-buffer row 0 lands at the window's
    // top.
    glBlitFramebuffer(0, 0, this->width, this->height, r.x, winH - r.y, r.x + r.w, winH - r.y - r.h,
                      GL_COLOR_BUFFER_BIT, filter);
    window.Swap();
    // Binding through GL_FRAMEBUFFER resets both the read and draw bindings to the back buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, this->fbo);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

bool xOsBackBuffer::ReadPixel(int x, int y, uint8_t rgba[4])
{
    // x and y count from the top in both modes. Points outside the buffer, or an invalid buffer,
    // give false without reading.
    if (!this->valid || x < 0 || y < 0 || x >= this->width || y >= this->height) return false;
    GLint prev = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, this->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The window's rows count from the bottom.
    glReadPixels(x, this->inWindow ? this->height - 1 - y : y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)prev);
    // Any pending error, from the read or queued before it, makes the result false.
    return GL_NO_ERROR == glGetError();
}

void xOsGlBindFramebuffer(uint32_t fbo, int w, int h)
{
    // Unlike xOsGlAttachDepth, this leaves fbo bound for drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
}

void xOsGlAttachDepth(uint32_t fbo, uint32_t renderbuffer, bool withStencil)
{
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // Detaching the depth-stencil point clears both depth and stencil. Without this, switching
    // from a combined renderbuffer to a depth-only one would leave the old one attached as
    // stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, withStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, renderbuffer);
    // The caller's framebuffer binding is restored afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)prev);
}

// flags bit 1 clears colour, 2 depth and 4 stencil. The write masks and scissor are saved and
// forced open so the clear reaches every bit of the whole buffer, then restored, so drawing state
// is unchanged after the call.
void xOsGlClear(int flags, uint32_t argb, float depth, int stencil)
{
    GLbitfield bits = 0;
    GLboolean colorMask[4];
    GLboolean depthMask;
    GLint stencilMask;
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    if (flags & 1) {
        bits |= GL_COLOR_BUFFER_BIT;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // argb is unpacked by bytes. For example, 0x80FF0000 gives red 1, green 0, blue 0 and
        // alpha 128 / 255, about 0.502.
        glClearColor(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
                     ((argb >> 24) & 0xff) / 255.0f);
    }
    if (flags & 2) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(depth);
    }
    if (flags & 4) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xff);
        glClearStencil(stencil);
    }
    // With flags 0 nothing is cleared, but the state is still restored.
    if (bits) glClear(bits);
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthMask);
    glStencilMask(stencilMask);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

int xOsGlGetError()
{
    return (int)glGetError();
}

const char* xOsGlErrorName(int code)
{
    // Unrecognised codes give "unknown error" rather than null.
    switch (code) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "unknown error";
    }
}
