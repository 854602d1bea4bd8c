//------------------------------------------------------------------------------
//  xD3D9Server: construction, destruction, display mode, feature set and the
//  window handler's callbacks.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9texture.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xD3D9Server, "xgfxserver2");

//------------------------------------------------------------------------------
xD3D9WindowHandler::xD3D9WindowHandler(xD3D9Server* server) : d3d9Server(server)
{
    // The server must not be null; every callback asserts this again.
    x_assert(this->d3d9Server);
}

bool xD3D9WindowHandler::OnSetCursor()
{
    x_assert(this->d3d9Server);
    // With no device the answer is false. Otherwise it is ApplyCursorVisibility's result: true for
    // NoCursor and CustomCursor, false for SystemCursor and any other value.
    if (!this->d3d9Server->HasDevice()) return false;
    return this->d3d9Server->ApplyCursorVisibility();
}

void xD3D9WindowHandler::OnPaint()
{
    x_assert(this->d3d9Server);
    // Uses the handler's own mode. In a window, with a device and no dialog box mode, the back
    // buffer is shown again.
    if (xDisplayMode2::Fullscreen == this->displayMode.GetType()) return;
    if (this->d3d9Server->HasDevice() && !this->d3d9Server->InDialogBoxMode()) {
        this->d3d9Server->RepresentBackBuffer();
    }
}

void xD3D9WindowHandler::OnToggleFullscreenWindowed()
{
    x_assert(this->d3d9Server);
    // Without an open display there is nothing to switch (the key can only
    // reach a shown window, but events may wait in the queue).
    if (!this->d3d9Server->IsDisplayOpen()) return;
    // The order matters: CloseDisplay asserts the display is open and OpenDisplay asserts it is
    // closed, so the mode changes only while closed. If OpenDisplay fails, the display is left
    // closed.
    xDisplayMode2 mode = this->displayMode;
    mode.SetType(xDisplayMode2::Fullscreen == mode.GetType() ? xDisplayMode2::Windowed : xDisplayMode2::Fullscreen);
    this->d3d9Server->CloseDisplay();
    this->d3d9Server->SetDisplayMode(mode);
    this->d3d9Server->OpenDisplay();
}

void xD3D9WindowHandler::OnMinimized(bool minimized)
{
    x_assert(this->d3d9Server);
    // Only asserts, then lets the base handler do the work.
    xSdlWindowHandler::OnMinimized(minimized);
}

bool xD3D9WindowHandler::OnCloseRequest()
{
    x_assert(this->d3d9Server);
    // A close request is always accepted.
    return true;
}

//------------------------------------------------------------------------------
xD3D9Server::xD3D9Server()
    : statsNumTextureChanges(0),
      statsNumRenderStateChanges(0),
      statsNumDrawCalls(0),
      statsNumPrimitives(0),
      windowHandler(this),
      deviceBehaviourFlags(0),
      featureSet(InvalidFeatureSet),
      clipControl(false),
      effectPool(0),
      lastFrameTime(0.0),
      watchTexTrashing("gfxTexTrashing", xArg::Bool),
      watchTexApproxBytesDownloaded("gfxTexApproxBytesDownloaded", xArg::Int),
      watchTexNumEvicts("gfxTexNumEvicts", xArg::Int),
      watchTexNumVidCreates("gfxTexNumVidCreates", xArg::Int),
      watchTexLastPri("gfxTexLastPri", xArg::Int),
      watchTexNumUsed("gfxTexNumUsed", xArg::Int),
      watchTexNumUsedInVidMem("gfxTexNumUsedInVidMem", xArg::Int),
      watchTexWorkingSet("gfxTexWorkingSet", xArg::Int),
      watchTexWorkingSetBytes("gfxTexWorkingSetBytes", xArg::Int),
      watchTexTotalManaged("gfxTexTotalManaged", xArg::Int),
      watchTexTotalBytes("gfxTexTotalBytes", xArg::Int),
      watchNumPrimitives("gfxNumPrimitives", xArg::Int),
      watchFPS("gfxFPS", xArg::Float),
      watchNumDrawCalls("gfxNumDrawCalls", xArg::Int),
      watchNumRenderStateChanges("gfxNumRenderStateChanges", xArg::Int),
      watchNumTextureChanges("gfxNumTextureChanges", xArg::Int),
      deviceOpen(false),
      videoReady(false),
      deviceCursorShown(false),
      boundDepth(0),
      boundDepthStencil(false),
      lostFrames(0),
      failedResets(0),
      needsReset(false),
      deviceObjectsLost(false)
{
    // Each failed step in this constructor is reported through x_error.
    if (!this->windowHandler.OpenWindow()) {
        x_error("xD3D9Server: could not initialize Direct3D!\n");
    }
    // A first context tells what the driver offers; the device makes its
    // own when the display opens.
    xOsWindow& window = this->windowHandler.GetWindow();
    if (!window.CreateContext()) {
        x_printf("xD3D9Server: no OpenGL context: %s\n", window.GetError());
        x_error("xD3D9Server: could not initialize Direct3D!\n");
    }
    // 33 means 3.3, as the message shows. A compatibility profile is refused even at a high
    // version.
    if (xOsGlVersion() < 33 || !xOsGlIsCoreProfile()) {
        x_printf("xD3D9Server: OpenGL 3.3 core needed, got '%s'\n", xOsGlVersionString());
        x_error("xD3D9Server: could not initialize Direct3D!\n");
    }
    // Set before the queries below. ReleaseDirect3D asserts it later.
    this->videoReady = true;
    this->UpdateFeatureSet();
    // The feature set and the renderer queries need the temporary context, so they run before it
    // is destroyed.
    this->InitDeviceState();
    // The feature set and the software renderer flag found above are kept after the context is
    // gone.
    window.DestroyContext();
}

xD3D9Server::~xD3D9Server()
{
    // Closes the device and the base display directly instead of calling CloseDisplay.
    // ReleaseDirect3D then asserts the device is closed, so the window goes last.
    if (this->displayOpen) {
        this->DeviceClose();
        xGfxServer2::CloseDisplay();
    }
    this->ReleaseDirect3D();
    this->windowHandler.CloseWindow();
}

void xD3D9Server::ReleaseDirect3D()
{
    // May run only once the device is closed, and only while video is ready.
    x_assert(this->videoReady);
    x_assert(!this->deviceOpen);
    this->videoReady = false;
}

void xD3D9Server::UpdateFeatureSet()
{
    // A 3.3 core context draws into half-float targets and runs every
    // effect in hardware.
    this->featureSet = xOsGlHasFloatTargets() ? DX9FLT : DX9;
    x_printf("xD3D9Server detected feature set '%s' (pre-override)\n", FeatureSetToString(this->featureSet));
}

void xD3D9Server::InitDeviceState()
{
    // None of the chipsets that need special treatment exists here.
    this->knownChipset = NoKnownChipset;
    x_printf("xD3D9Server: OpenGL %s on %s\n", xOsGlVersionString(), xOsGlRenderer());
    // The flag comes from the renderer string. It decides whether compressed textures are decoded
    // when they load.
    this->SetSoftwareRenderer(xOsGlIsSoftwareRenderer(xOsGlRenderer()));
    if (this->IsSoftwareRenderer()) x_printf("xD3D9Server: a software renderer: compressed textures are decoded when they load\n");
}

void xD3D9Server::SetDisplayMode(const xDisplayMode2& mode)
{
    // The window handler holds the mode; GetDisplayMode reads it back from there.
    this->windowHandler.SetDisplayMode(mode);
}

const xDisplayMode2& xD3D9Server::GetDisplayMode() const
{
    return this->windowHandler.GetDisplayMode();
}

int xD3D9Server::GetFeatureSet()
{
    // A nonzero override wins; zero means no override.
    return this->featureSetOverride ? this->featureSetOverride : this->featureSet;
}

bool xD3D9Server::AreVertexShadersEmulated()
{
    x_assert(this->deviceOpen);
    // Always false, but only with the device open.
    return false;
}

int64_t xD3D9Server::GetParentHwnd() const
{
    return this->windowHandler.GetParentHwnd();
}

int xD3D9Server::GetNumStencilBits() const
{
    x_assert(this->deviceOpen);
    // D24S8 gives 8, D24X4S4 gives 4, and any other depth format gives 0.
    switch (this->bufferFormats.depth) {
    case xOsDepthD24S8: return 8;
    case xOsDepthD24X4S4: return 4;
    default: return 0;
    }
}

int xD3D9Server::GetNumDepthBits() const
{
    x_assert(this->deviceOpen);
    // The three 24-bit formats give 24; any other format, including one without stencil, gives 16.
    switch (this->bufferFormats.depth) {
    case xOsDepthD24S8:
    case xOsDepthD24X8:
    case xOsDepthD24X4S4: return 24;
    default: return 16;
    }
}

bool xD3D9Server::OpenDisplay()
{
    x_assert(!this->displayOpen);
    // If the device fails to open, the base display is left untouched and false is returned.
    if (!this->DeviceOpen()) return false;
    xGfxServer2::OpenDisplay();
    // The new window shows black.
    if (this->BeginScene()) {
        this->Clear(AllBuffers, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0);
        this->EndScene();
        this->PresentScene();
    }
    return true;
}

void xD3D9Server::CloseDisplay()
{
    x_assert(this->displayOpen);
    // Reverses OpenDisplay: the device closes before the base display.
    this->DeviceClose();
    xGfxServer2::CloseDisplay();
}

bool xD3D9Server::Trigger()
{
    // Returns whatever the window handler's message loop reports.
    return this->windowHandler.HandleMessages();
}

void xD3D9Server::EnterDialogBoxMode()
{
    // Dialog box mode needs the flag in the display mode and an open device; LeaveDialogBoxMode
    // checks the same.
    x_assert(this->windowHandler.GetDisplayMode().GetDialogBoxMode());
    x_assert(this->deviceOpen);
    xGfxServer2::EnterDialogBoxMode();
}

void xD3D9Server::LeaveDialogBoxMode()
{
    x_assert(this->windowHandler.GetDisplayMode().GetDialogBoxMode());
    x_assert(this->deviceOpen);
    xGfxServer2::LeaveDialogBoxMode();
}

bool xD3D9Server::ApplyCursorVisibility()
{
    xOsWindow& window = this->windowHandler.GetWindow();
    // NoCursor leaves the cursor image setting as it is. SystemCursor turns it off. CustomCursor
    // shows the system cursor only once UpdateCursor has stored an image with a width.
    switch (this->cursorVisibility) {
    case NoCursor:
        window.ShowSystemCursor(false);
        this->deviceCursorShown = false;
        return true;
    case SystemCursor:
        window.UseCursorImage(false);
        window.ShowSystemCursor(true);
        this->deviceCursorShown = false;
        return false;
    case CustomCursor:
        // The window system draws the colour cursor in place of its arrow.
        window.UseCursorImage(true);
        window.ShowSystemCursor(0 != this->cursorImage.width);
        this->deviceCursorShown = true;
        return true;
    default:
        return false;
    }
}

void xD3D9Server::UpdateCursor()
{
    // Does nothing unless the cursor is marked dirty. The flag is cleared first and set again only
    // while the texture is still loading.
    if (!this->cursorDirty) return;
    this->cursorDirty = false;
    if (this->mouseCursor.GetFilename()) {
        xTexture2* tex = this->mouseCursor.GetTexture();
        if (!tex || !tex->IsLoaded()) {
            // The image is made at the next frame, from the loaded texture.
            bool mouseCursorLoaded = tex ? tex->Load() : this->mouseCursor.Load();
            x_assert(mouseCursorLoaded);
            this->cursorDirty = true;
        } else {
            // The texture is taken to be an xD3D9Texture; the assert checks only that it is not
            // null.
            xD3D9Texture* d3d9Tex = static_cast<xD3D9Texture*>(tex);
            x_assert(d3d9Tex);
            xCursorImage image;
            if (d3d9Tex->ReadTopLevel(image.rgba)) {
                image.width = d3d9Tex->GetWidth();
                image.height = d3d9Tex->GetHeight();
                image.hotspotX = this->mouseCursor.GetHotspotX();
                image.hotspotY = this->mouseCursor.GetHotspotY();
                if (!this->windowHandler.GetWindow().SetCursorImage(image.rgba.data(), image.width, image.height,
                                                                     image.hotspotX, image.hotspotY)) {
                    X_GFXTRACE(0, "In xD3D9Server::UpdateCursor(): SetCursorProperties() failed!");
                }
                // The image is stored even when the window rejects it. If ReadTopLevel fails, the
                // old image stays and the flag stays clear, so nothing is retried until the cursor
                // is marked dirty again.
                this->cursorImage = image;
            } else {
                X_GFXTRACE(0, "In xD3D9Server::UpdateCursor(): GetSurfaceLevel() failed!");
            }
        }
    }
    // Visibility is applied every time the flag was set, even when no cursor file is named.
    this->ApplyCursorVisibility();
}
