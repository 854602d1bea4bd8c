//------------------------------------------------------------------------------
//  xD3D9Server: buffer formats, opening and closing the device, device loss
//  and reset, frame brackets, clearing and statistics.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9texture.h"
#include "gfx2/gl/xd3d9shader.h"
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"

// Mesh, texture, shader and font: the resources that live on the device.
static const int DeviceResourceMask = xResource::Mesh | xResource::Texture | xResource::Shader | xResource::Font;

// Fullscreen tries the table rows in order and returns the first pair the check accepts;
// allowTrueColor of 0 leaves only the 16-bit row. Windowed keeps the desktop colour format and
// tries the depth formats in order. With no match the result is fatal.
xBufferFormats xD3D9Server::FindBufferFormats(bool fullscreen, int allowTrueColor, int desktopBitsPerPixel,
                                             FormatCheck check)
{
    x_assert(check);
    xBufferFormats f;
    if (fullscreen) {
        static const struct {
            xOsColorFormat color;
            int bits;
            xOsDepthFormat depth;
        } rows[] = {
            {xOsColorX8R8G8B8, 32, xOsDepthD24S8},
            {xOsColorX8R8G8B8, 32, xOsDepthD24X4S4},
            {xOsColorX8R8G8B8, 32, xOsDepthD24X8},
            {xOsColorX8R8G8B8, 32, xOsDepthD16},
            {xOsColorR5G6B5, 16, xOsDepthD16},
        };
        for (const auto& row : rows) {
            // Example: allowTrueColor 0 skips the four 32-bit rows, so only R5G6B5 with D16 can be
            // chosen.
            if ((allowTrueColor || row.bits <= 16) && check(row.color, row.depth)) {
                f.display = f.backBuffer = row.color;
                f.depth = row.depth;
                return f;
            }
        }
    } else {
        // The desktop's own format; an unknown desktop is taken as true
        // colour.
        xOsColorFormat desktop = (16 == desktopBitsPerPixel) ? xOsColorR5G6B5 : xOsColorX8R8G8B8;
        static const xOsDepthFormat depths[] = {xOsDepthD24S8, xOsDepthD24X4S4, xOsDepthD24X8, xOsDepthD16};
        for (xOsDepthFormat d : depths) {
            if (check(desktop, d)) {
                f.display = f.backBuffer = desktop;
                f.depth = d;
                return f;
            }
        }
    }
    x_error("xD3D9Server: No valid Direct3D display format found!\n");
    return f;
}

// Packs as ARGB with 8 bits per channel. Example: red 1, green 0, blue 0, alpha 1 gives
// 0xFFFF0000; 0.5 gives 127, since the product is truncated.
uint32_t xD3D9Server::PackColor(float red, float green, float blue, float alpha)
{
    // Channels outside 0..1 would spill into their neighbours.
    auto channel = [](float c) -> uint32_t {
        // Written as !(c > 0) so a NaN channel also yields 0.
        if (!(c > 0.0f)) return 0;
        if (c >= 1.0f) return 255;
        return (uint32_t)(c * 255.0f);
    };
    return (channel(alpha) << 24) | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

// Also records whether the window itself can hold the chosen formats, which BackBufferFitsWindow
// requires.
void xD3D9Server::ChooseFormats()
{
    const xDisplayMode2& mode = this->windowHandler.GetDisplayMode();
    this->bufferFormats = FindBufferFormats(xDisplayMode2::Fullscreen == mode.GetType(), mode.GetAllowTrueColor(),
                                            xOsDesktopBitsPerPixel(), xOsGlCheckFormats);
    this->windowFormatsFit = xOsGlWindowHasFormats(this->bufferFormats.backBuffer, this->bufferFormats.depth);
}

// True only when drawing into the window is enabled, clip control and window formats are
// available, the window shows some of its pixels, and its surface matches the display mode size
// exactly.
bool xD3D9Server::BackBufferFitsWindow() const
{
    // Without clip control the shaders flip every picture for top-first
    // targets; the window's rows are the other way round.
    if (!this->drawIntoWindow || !this->clipControl || !this->windowFormatsFit) return false;
    // A screenshot must be able to read the frame the window shows.
    const xOsWindow& window = this->windowHandler.GetWindow();
    if (xOsWindow::ShownNowhere == window.GetShownPixels()) return false;
    const xDisplayMode2& mode = this->windowHandler.GetDisplayMode();
    int w = 0, h = 0;
    window.GetSurfaceSize(w, h);
    return w == mode.GetWidth() && h == mode.GetHeight();
}

// Builds the back buffer in the window or off-screen, as BackBufferFitsWindow decides at this
// moment, at the display mode size and the chosen formats.
bool xD3D9Server::CreateBackBuffer()
{
    const xDisplayMode2& mode = this->windowHandler.GetDisplayMode();
    const bool inWindow = this->BackBufferFitsWindow();
    if (!this->backBuffer.Create(mode.GetWidth(), mode.GetHeight(), this->bufferFormats.backBuffer,
                                 this->bufferFormats.depth, inWindow)) {
        return false;
    }
    // Screenshots read the window from now on; a copy kept before is stale.
    if (inWindow) this->ReleasePresentedFrame();
    x_printf("xD3D9Server: back buffer %d x %d %s\n", mode.GetWidth(), mode.GetHeight(),
             inWindow ? "in the window" : "off-screen");
    return true;
}

// Does nothing while the placement still matches what BackBufferFitsWindow wants. Otherwise it
// rebuilds; if that fails it rebuilds with the old placement, and if that fails too it sets
// needsReset so that TestResetDevice runs a full reset at the next BeginScene.
void xD3D9Server::FollowWindowSize()
{
    if (this->BackBufferFitsWindow() == this->backBuffer.IsInWindow()) return;
    const bool wasInWindow = this->backBuffer.IsInWindow();
    if (this->CreateBackBuffer()) return;
    // The way it was, else a reset at the next frame.
    const xDisplayMode2& mode = this->windowHandler.GetDisplayMode();
    if (!this->backBuffer.Create(mode.GetWidth(), mode.GetHeight(), this->bufferFormats.backBuffer,
                                 this->bufferFormats.depth, wasInWindow)) {
        x_printf("xD3D9Server: could not make the back buffer again\n");
        this->needsReset = true;
    }
}

// Order matters: the context comes first, since the format check needs it; formats before the back
// buffer; the back buffer before OnDeviceRestored, which asserts it is valid; and the effect pool
// before OnDeviceRestored reloads the shaders, which DeviceClose treats as pointing into it.
bool xD3D9Server::DeviceOpen()
{
    x_assert(this->videoReady);
    x_assert(!this->deviceOpen);
    x_assert(this->windowHandler.IsWindowOpen());
    // The window stays minimized while the device is being made and is restored only at the end;
    // DeviceClose minimizes it again.
    x_assert(this->windowHandler.IsWindowMinimized());
    x_assert(!this->inBeginScene);
    x_assert(!this->backBuffer.IsValid());
    x_printf("xD3D9Server::DeviceOpen()\n");

    this->windowHandler.ApplyWindowStyle();
    xOsWindow& window = this->windowHandler.GetWindow();
    // The format check needs the context, so it comes first here.
    if (!window.CreateContext()) {
        x_error("xD3D9Server: Could not create d3d device!\nDirectX Error is: %s\n", window.GetError());
    }
    this->clipControl = xOsGlUseClipControl();
    this->ChooseFormats();
    // Vertex shaders are never emulated.
    this->deviceBehaviourFlags = 1;
    x_printf("xD3D9Server: using hardware vertex processing\n");

    const xDisplayMode2& mode = this->windowHandler.GetDisplayMode();
    x_assert(mode.GetWidth() > 0 && mode.GetHeight() > 0);
    // Vertical sync maps to a swap interval of 1, otherwise 0.
    window.SetSwapInterval(mode.GetVerticalSync() ? 1 : 0);
    if (!this->CreateBackBuffer()) {
        x_error("xD3D9Server: Could not create d3d device!\nDirectX Error is: %s\n", "incomplete back buffer");
    }
    this->deviceOpen = true;
    // The next scene starts a frame, whatever the device was in before.
    this->frameBegun = false;
    x_assert(!this->effectPool);
    this->effectPool = new xEffectParameterPool;
    this->CreateLineAndShapes();
    // Clears any pending reset and simulated loss from an earlier session.
    this->needsReset = false;
    this->lostFrames = 0;
    this->failedResets = 0;

    // Opening reloads the device resources entirely rather than running their OnRestored handlers.
    this->OnDeviceRestored(true);
    this->SetDefaultRenderStates();
    this->windowHandler.RestoreWindow();
    return true;
}

void xD3D9Server::SetDefaultRenderStates()
{
    x_assert(this->deviceOpen);
    this->SetCamera(this->camera);
    xOsGlSetDefaultStates(this->clipControl);
}

// Tears down in the reverse order of DeviceOpen: device resources, including shaders, are unloaded
// before the pool is deleted, and the context goes last of the GL objects.
void xD3D9Server::DeviceClose()
{
    x_assert(this->videoReady);
    x_assert(this->deviceOpen);
    x_assert(this->windowHandler.IsWindowOpen());
    x_assert(this->windowHandler.GetWindowId());
    x_printf("xD3D9Server::DeviceClose()\n");
    this->OnDeviceLost(true);
    this->ReleaseLineAndShapes();
    this->ReleasePresentedFrame();
    // Every shader has been unloaded: nothing points into the pool now.
    delete this->effectPool;
    this->effectPool = 0;
    this->backBuffer.Destroy();
    this->windowHandler.GetWindow().DestroyContext();
    this->deviceOpen = false;
    this->needsReset = false;
    // OnDeviceLost(true) left this set; clearing it lets the next session's loss run in full.
    this->deviceObjectsLost = false;
    this->windowHandler.MinimizeWindow();
}

// Queued text is dropped every time, even when the objects are already gone. Closing unloads all
// device resources; a loss only calls their OnLost, after which, of the meshes, only Dynamic ones
// release their objects. TestResetDevice calls this before every attempt, so the deviceObjectsLost
// flag keeps repeated failed resets from releasing twice.
void xD3D9Server::OnDeviceLost(bool closing)
{
    this->DiscardQueuedText();
    // After a failed reset the device objects are gone already.
    if (this->deviceObjectsLost) return;
    if (xResourceServer::HasInstance()) {
        if (closing) {
            xResourceServer::Instance()->UnloadResources(DeviceResourceMask);
        } else {
            xResourceServer::Instance()->OnLost(DeviceResourceMask);
        }
    }
    this->ReleaseOwnShaders();
    this->backBuffer.Destroy();
    this->deviceObjectsLost = true;
}

// Needs a valid back buffer. Opening reloads the device resources; a reset calls their OnRestored.
// The server's own font, sprite, cursor and shaders are then made again and the camera reapplied.
void xD3D9Server::OnDeviceRestored(bool opening)
{
    x_assert(this->backBuffer.IsValid());
    if (xResourceServer::HasInstance()) {
        if (opening) {
            xResourceServer::Instance()->ReloadResources(DeviceResourceMask);
        } else {
            xResourceServer::Instance()->OnRestored(DeviceResourceMask);
        }
    }
    this->CreateDefaultFontAndSprite();
    this->deviceObjectsLost = false;
    this->cursorDirty = true;
    this->UpdateCursor();
    this->refShapeShader = this->LoadOwnShader("shape", "shaders:shape.fx");
    this->refSharedShader = this->LoadOwnShader("shared", "shaders:shared.fx");
    this->SetCamera(this->camera);
}

// numFrames scenes are refused before a reset is tried, and the first numFailedResets attempts
// fail; 0 frames asks for the reset at the next BeginScene.
void xD3D9Server::SimulateDeviceLoss(int numFrames, int numFailedResets)
{
    x_assert(this->deviceOpen);
    x_assert(numFrames >= 0 && numFailedResets >= 0);
    this->lostFrames = numFrames;
    this->failedResets = numFailedResets;
    if (0 == numFrames) this->needsReset = true;
}

// A pending simulated failure uses up one count and reports failure without touching the device;
// otherwise the reset consists of making the back buffer again.
bool xD3D9Server::ResetDevice()
{
    if (this->failedResets > 0) {
        this->failedResets--;
        return false;
    }
    return this->CreateBackBuffer();
}

// Example with SimulateDeviceLoss(2, 1): the first call takes lostFrames to 1 and refuses; the
// second takes it to 0, sets needsReset and refuses; the third releases the objects and fails its
// reset; the fourth skips the release, rebuilds the back buffer and restores. Every refusal makes
// BeginScene return false.
bool xD3D9Server::TestResetDevice()
{
    x_assert(this->deviceOpen);
    if (this->lostFrames > 0) {
        // Lost: not resettable yet; the frame is skipped.
        if (0 == --this->lostFrames) this->needsReset = true;
        return false;
    }
    if (!this->needsReset) return true;
    // Objects are released before the formats are chosen again, since the back buffer made from
    // the old formats is destroyed here.
    this->OnDeviceLost(false);
    this->ChooseFormats();
    if (!this->ResetDevice()) {
        x_printf("xD3D9Server: Failed to reset d3d device!\n");
        return false;
    }
    x_printf("xD3D9Server: Device reset!\n");
    this->needsReset = false;
    this->OnDeviceRestored(false);
    this->SetDefaultRenderStates();
    return true;
}

// inBeginScene is cleared before any early return, so a refused scene cannot be ended. The window
// size is followed only at the first scene of a frame, since PresentScene clears frameBegun; a
// frame is refused when the back buffer is left invalid. The target is bound before the shared
// shader parameters are updated.
bool xD3D9Server::BeginScene()
{
    x_assert(this->displayOpen);
    if (!xGfxServer2::BeginScene()) return false;
    x_assert(this->deviceOpen);
    this->inBeginScene = false;
    if (!this->TestResetDevice()) return false;
    if (!this->frameBegun) {
        this->frameBegun = true;
        this->FollowWindowSize();
        if (!this->backBuffer.IsValid()) return false;
    }
    this->UpdateCursor();
    this->BindCurrentTarget();
    this->UpdateSharedShaderParams();
    this->inBeginScene = true;
    return true;
}

void xD3D9Server::EndScene()
{
    x_assert(this->inBeginScene);
    x_assert(this->deviceOpen);
    xGfxServer2::EndScene();
}

// The frame time is clamped to 1e-6 s, so a zero or negative interval reports 1,000,000 frames per
// second instead of dividing by zero. Each counter is published and then reset, so the watchers
// show one frame's totals.
void xD3D9Server::UpdateStatistics()
{
    double now = xKernelServer::Instance()->GetTimeServer()->GetTime();
    double frameTime = now - this->lastFrameTime;
    if (frameTime <= 1e-6) frameTime = 1e-6;
    this->watchFPS->SetF((float)(1.0 / frameTime));
    this->lastFrameTime = now;
    this->watchNumRenderStateChanges->SetI(this->statsNumRenderStateChanges);
    this->watchNumTextureChanges->SetI(this->statsNumTextureChanges);
    this->watchNumDrawCalls->SetI(this->statsNumDrawCalls);
    this->watchNumPrimitives->SetI(this->statsNumPrimitives);
    this->statsNumRenderStateChanges = 0;
    this->statsNumTextureChanges = 0;
    this->statsNumDrawCalls = 0;
    this->statsNumPrimitives = 0;
    // No resource-manager counters exist: the texture values keep theirs.
}

// The frame is kept for screenshots before Present, and only when it was drawn off-screen.
// Clearing frameBegun makes the next BeginScene start a new frame.
void xD3D9Server::PresentScene()
{
    x_assert(!this->inBeginScene);
    x_assert(this->deviceOpen);
    this->UpdateStatistics();
    // The window keeps a frame drawn straight into it itself.
    if (!this->backBuffer.IsInWindow()) this->KeepPresentedFrame();
    this->backBuffer.Present(this->windowHandler.GetWindow());
    this->frameBegun = false;
    if (xOsGlGetError()) x_printf("xD3D9Server::PresentScene(): failed to present scene!\n");
    xGfxServer2::PresentScene();
}

// Shows the last frame again without drawing, only for an off-screen back buffer.
void xD3D9Server::RepresentBackBuffer()
{
    if (!this->deviceOpen || !this->backBuffer.IsValid()) return;
    // A frame drawn straight into the window is not kept anywhere the
    // window could be given it again (its back buffer is undefined after
    // the swap): the next frame repaints it.
    if (!this->backBuffer.IsInWindow()) this->backBuffer.Present(this->windowHandler.GetWindow());
}

// Colour and depth are passed as asked; stencil only when the bound depth buffer has stencil bits.
void xD3D9Server::Clear(int bufferTypes, float red, float green, float blue, float alpha, float z, int stencil)
{
    if (!this->deviceOpen || !this->backBuffer.IsValid()) return;
    int flags = bufferTypes & (ColorBuffer | DepthBuffer);
    if ((bufferTypes & StencilBuffer) && this->GetNumStencilBits() > 0) flags |= StencilBuffer;
    xOsGlClear(flags, PackColor(red, green, blue, alpha), z, stencil);
    int err = xOsGlGetError();
    if (err) X_GFXTRACE(err, "In xD3D9Server::Clear(): Clear() on D3D device failed!");
}

// A render target with a framebuffer is bound at its own size and leaves the recorded depth alone;
// otherwise the back buffer is bound and its depth buffer becomes the one SetRenderTarget attaches
// to targets without their own. The clip origin flips only for the back buffer drawn into the
// window.
void xD3D9Server::BindCurrentTarget()
{
    xD3D9Texture* target = static_cast<xD3D9Texture*>(this->refRenderTarget.get_unsafe());
    bool window = false;
    if (target && target->GetFramebuffer()) {
        xOsGlBindFramebuffer(target->GetFramebuffer(), target->GetWidth(), target->GetHeight());
    } else {
        this->backBuffer.Bind();
        this->boundDepth = this->backBuffer.GetDepthBuffer();
        this->boundDepthStencil = this->backBuffer.DepthHasStencil();
        window = this->backBuffer.IsInWindow();
    }
    if (this->clipControl) xOsGlSetClipOrigin(window);
}

// No target means the back buffer. A target without a framebuffer is recorded by the base but
// binds nothing. A target with its own depth-stencil makes that the recorded depth; otherwise the
// depth recorded last is attached to it.
void xD3D9Server::SetRenderTarget(xTexture2* tex)
{
    x_assert2(!this->inBeginScene, "!this->inBeginScene");
    x_assert2(this->deviceOpen, "this->d3d9Device");
    xGfxServer2::SetRenderTarget(tex);
    if (!tex) {
        this->BindCurrentTarget();
        return;
    }
    x_assert(tex->IsLoaded());
    xD3D9Texture* target = static_cast<xD3D9Texture*>(tex);
    if (!target->GetFramebuffer()) return;
    if (target->HasDepthStencil()) {
        this->boundDepth = target->GetDepthStencil();
        this->boundDepthStencil = true;
    } else {
        xOsGlAttachDepth(target->GetFramebuffer(), this->boundDepth, this->boundDepthStencil);
    }
    xOsGlBindFramebuffer(target->GetFramebuffer(), target->GetWidth(), target->GetHeight());
    if (this->clipControl) xOsGlSetClipOrigin(false);
    int err = xOsGlGetError();
    if (err) X_GFXTRACE(err, "SetRenderTarget() on D3D device failed!");
}

xMesh2* xD3D9Server::NewMesh(const char* rsrcName)
{
    return static_cast<xMesh2*>(this->refResourceServer->NewResource("xd3d9mesh", rsrcName, xResource::Mesh));
}

xMeshArray* xD3D9Server::NewMeshArray(const char* rsrcName)
{
    return static_cast<xMeshArray*>(
        this->refResourceServer->NewResource("xd3d9mesharray", rsrcName, xResource::Mesh));
}

xTexture2* xD3D9Server::NewTexture(const char* rsrcName)
{
    return static_cast<xTexture2*>(
        this->refResourceServer->NewResource("xd3d9texture", rsrcName, xResource::Texture));
}

xTexture2* xD3D9Server::NewRenderTarget(const char* rsrcName, int width, int height, int format, int usageFlags)
{
    xTexture2* renderTarget = this->NewTexture(rsrcName);
    x_assert(renderTarget);
    // A target that is already loaded is returned as it is, without comparing its size, format or
    // usage with the arguments.
    if (renderTarget->IsLoaded()) return renderTarget;
    x_assert2(0 != (usageFlags & (xTexture2::RenderTargetColor | xTexture2::RenderTargetDepth |
                                  xTexture2::RenderTargetStencil)),
              "0 != (usageFlags & (xTexture2::RenderTargetColor | xTexture2::RenderTargetDepth | "
              "xTexture2::RenderTargetStencil))");
    x_assert(format > xTexture2::NOFORMAT && format < xTexture2::NumFormats);
    // Sizes beyond 16 bits would wrap into a small texture.
    if (width > 0xffff || height > 0xffff) {
        x_printf("xD3D9Server: render target '%s' of %d x %d is too large\n", rsrcName ? rsrcName : "", width, height);
        // On failure the reference is released and 0 returned, so the caller owns nothing.
        renderTarget->Release();
        return 0;
    }
    renderTarget->SetType(xTexture2::TEXTURE_2D);
    renderTarget->SetWidth((ushort)width);
    renderTarget->SetHeight((ushort)height);
    renderTarget->SetDepth(1);
    renderTarget->SetFormat((xTexture2::Format)format);
    renderTarget->SetUsage((ushort)usageFlags);
    if (!renderTarget->Load()) {
        renderTarget->Release();
        return 0;
    }
    return renderTarget;
}

bool xD3D9Server::ReadBackBufferPixel(int x, int y, uint8_t rgba[4])
{
    if (!this->deviceOpen) return false;
    return this->backBuffer.ReadPixel(x, y, rgba);
}
