//------------------------------------------------------------------------------
//  xD3D9Server: screenshots. The window shows the back buffer as it was
//  last presented, while the back buffer itself may already hold half of
//  the next frame (or, in the window, nothing defined after the swap); so
//  every present keeps a copy (a framebuffer blit on the device, no
//  read-back) and a screenshot saves that copy as a 24-bit BMP. A frame
//  drawn straight into the window is not copied: the screenshot reads what
//  the window shows (from the X server; with the offscreen driver, whose
//  swap does nothing, from the window's buffer).
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include <epoxy/gl.h>
#include <algorithm>
#include <vector>

void xD3D9Server::KeepPresentedFrame()
{
    int w = this->backBuffer.GetWidth();
    int h = this->backBuffer.GetHeight();
    if (!this->backBuffer.IsValid() || w <= 0 || h <= 0) return;
    GLint drawFbo = 0, readFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    const uint32_t format = this->backBuffer.GetColorInternalFormat();
    if (this->presentedFramebuffer &&
        (w != this->presentedWidth || h != this->presentedHeight || format != this->presentedFormat)) {
        this->ReleasePresentedFrame();
    }
    if (!this->presentedFramebuffer) {
        glGenFramebuffers(1, &this->presentedFramebuffer);
        glGenRenderbuffers(1, &this->presentedColor);
        glBindRenderbuffer(GL_RENDERBUFFER, this->presentedColor);
        // The back buffer's own format: the copy each frame is then a
        // plain memory copy, where a conversion would be a drawn quad.
        glRenderbufferStorage(GL_RENDERBUFFER, (GLenum)format, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, this->presentedFramebuffer);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, this->presentedColor);
        this->presentedWidth = w;
        this->presentedHeight = h;
        this->presentedFormat = format;
    }
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, this->presentedFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, this->backBuffer.GetFramebuffer());
    // The copy holds its top row first; the window's rows count from the
    // bottom.
    const bool flip = this->backBuffer.IsInWindow();
    glBlitFramebuffer(0, 0, w, h, 0, flip ? h : 0, w, flip ? 0 : h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    this->presentedValid = (GL_NO_ERROR == glGetError());
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)drawFbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)readFbo);
}

void xD3D9Server::ReleasePresentedFrame()
{
    if (this->presentedFramebuffer) glDeleteFramebuffers(1, &this->presentedFramebuffer);
    if (this->presentedColor) glDeleteRenderbuffers(1, &this->presentedColor);
    this->presentedFramebuffer = this->presentedColor = 0;
    this->presentedWidth = this->presentedHeight = 0;
    this->presentedFormat = 0;
    this->presentedValid = false;
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back((uint8_t)(v & 0xff));
    out.push_back((uint8_t)((v >> 8) & 0xff));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

} // namespace

std::vector<uint8_t> xD3D9Server::EncodeBmp(const uint8_t* rgba, int width, int height)
{
    x_assert(rgba && width > 0 && height > 0);
    // Rows of 3 bytes a pixel, padded to 4 bytes, the bottom row first.
    uint32_t rowSize = ((uint32_t)width * 3 + 3) & ~3u;
    uint32_t imageSize = rowSize * (uint32_t)height;
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, (uint32_t)width);
    Put32(out, (uint32_t)height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 2835); // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; y--) {
        const uint8_t* row = rgba + (size_t)y * width * 4;
        for (int x = 0; x < width; x++) {
            out.push_back(row[x * 4 + 2]);
            out.push_back(row[x * 4 + 1]);
            out.push_back(row[x * 4]);
        }
        for (uint32_t pad = (uint32_t)width * 3; pad < rowSize; pad++) out.push_back(0);
    }
    return out;
}

bool xD3D9Server::ReadShownFrame(std::vector<uint8_t>& rgba)
{
    const int w = this->backBuffer.GetWidth();
    const int h = this->backBuffer.GetHeight();
    const xOsWindow& window = this->windowHandler.GetWindow();
    switch (window.GetShownPixels()) {
    case xOsWindow::ShownByWindowSystem: return window.ReadShownPixels(w, h, rgba);
    case xOsWindow::ShownInBackBuffer: {
        rgba.resize((size_t)w * h * 4);
        GLint readFbo = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const bool read = (GL_NO_ERROR == glGetError());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)readFbo);
        // The window's rows count from the bottom.
        const size_t row = (size_t)w * 4;
        for (int y = 0; y < h / 2; y++) {
            std::swap_ranges(rgba.begin() + row * y, rgba.begin() + row * (y + 1), rgba.begin() + row * (h - 1 - y));
        }
        return read;
    }
    default: return false;
    }
}

bool xD3D9Server::Screenshot(const char* fileName)
{
    x_assert(fileName);
    if (!this->deviceOpen) {
        x_printf("xD3D9Server::Screenshot(): Failed to get 'adapter display mode'!\n");
        return false;
    }
    int w = this->presentedWidth;
    int h = this->presentedHeight;
    std::vector<uint8_t> rgba;
    bool read = false;
    if (this->backBuffer.IsInWindow()) {
        w = this->backBuffer.GetWidth();
        h = this->backBuffer.GetHeight();
        read = this->ReadShownFrame(rgba);
    } else if (this->presentedValid && w > 0 && h > 0) {
        rgba.resize((size_t)w * h * 4);
        GLint readFbo = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, this->presentedFramebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        read = (GL_NO_ERROR == glGetError());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)readFbo);
    }
    if (!read) {
        x_printf("xD3D9Server::Screenshot(): Failed to 'create offscreen plain surface'!\n");
        return false;
    }
    // Row 0 of every target is its top row, as the file wants it read.
    std::vector<uint8_t> bmp = EncodeBmp(rgba.data(), w, h);
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    xString path = fs->ManglePath(fileName);
    xFile* file = fs->NewFileObject();
    bool ok = file->Open(path.Get(), "wb");
    if (ok) {
        ok = (int)bmp.size() == file->Write(bmp.data(), (int)bmp.size());
        ok = file->Close() && ok;
        // No half-written picture is left behind.
        if (!ok) fs->DeleteFile(path.Get());
    }
    file->Release();
    if (!ok) {
        x_printf("xD3D9Server::Screenshot(): Failed to save file '%s'!\n", fileName);
        return false;
    }
    return true;
}
