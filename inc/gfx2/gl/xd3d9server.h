#ifndef X_D3D9SERVER_H
#define X_D3D9SERVER_H
//------------------------------------------------------------------------------
//  xD3D9Server (class "xd3d9server", at "/sys/servers/gfx"): the graphics
//  server on the window layer and OpenGL 3.3 core. The class keeps its
//  name, which scripts use to create it.
//
//  The device is the OpenGL context of the window plus the back buffer of
//  the display mode's size and formats: the window's own framebuffer where
//  the window has exactly that size (and formats, and the context clip
//  control), which saves a software renderer a full-screen copy and clear
//  each frame; else an off-screen framebuffer that presenting copies,
//  scaled, into the window. Which of the two is chosen again when the
//  device opens or is reset and at the first scene of each frame (the
//  window may have been resized). Opening
//  the display makes a new context, closing it destroys the context after
//  every device resource has been unloaded, so every re-creation path runs
//  at each window/full-screen toggle.
//
//  OpenGL loses no device. The lost-device paths stay and are driven by
//  SimulateDeviceLoss: the device is lost for a number of frames (scenes do
//  not begin), then needs a reset, which can be made to fail a number of
//  times (it is retried at every frame).
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "gfx2/xgfxtrace.h"
#include "gfx2/xwindowhandler.h"
#include "kernel/xenv.h"
#include "platform/display/xosgl.h"
#include "gfx2/gl/xd3d9font.h"
#include <memory>
#include <vector>

class xD3D9Server;
class xEffectParameterPool;

// The image of the custom mouse cursor as it was last handed to the window.
struct xCursorImage {
    int width = 0;
    int height = 0;
    int hotspotX = 0;
    int hotspotY = 0;
    std::vector<uint8_t> rgba;
};

// The window handler's callbacks into the server.
class xD3D9WindowHandler : public xSdlWindowHandler {
public:
    explicit xD3D9WindowHandler(xD3D9Server* server);
    bool OnSetCursor() override;
    void OnPaint() override;
    void OnToggleFullscreenWindowed() override;
    void OnMinimized(bool minimized) override;
    bool OnCloseRequest() override;

private:
    xD3D9Server* d3d9Server;
};

// Display, back-buffer and depth format of a display.
struct xBufferFormats {
    xOsColorFormat display = xOsColorNone;
    xOsColorFormat backBuffer = xOsColorNone;
    xOsDepthFormat depth = xOsDepthNone;
};

class xD3D9Server : public xGfxServer2 {
public:
    typedef bool (*FormatCheck)(xOsColorFormat color, xOsDepthFormat depth);

    xD3D9Server();
    virtual ~xD3D9Server();

    // The device's resources; a name already in use shares that resource.
    xMesh2* NewMesh(const char* rsrcName) override;
    xMeshArray* NewMeshArray(const char* rsrcName) override;
    xTexture2* NewTexture(const char* rsrcName) override;
    xShader2* NewShader(const char* rsrcName) override;
    // Null when the target cannot be created (too large, not complete).
    xTexture2* NewRenderTarget(const char* rsrcName, int width, int height, int format, int usageFlags) override;
    // Binds a loaded texture's framebuffer, null the back buffer. A target
    // without its own depth-stencil draws with the one bound before.
    void SetRenderTarget(xTexture2* tex) override;
    bool HasDisplayModes() const override { return true; }
    void SetDisplayMode(const xDisplayMode2& mode) override;
    const xDisplayMode2& GetDisplayMode() const override;
    int GetFeatureSet() override;
    bool AreVertexShadersEmulated() override;
    bool OpenDisplay() override;
    void CloseDisplay() override;
    bool Trigger() override;
    int GetNumStencilBits() const override;
    int GetNumDepthBits() const override;
    bool BeginScene() override;
    void SetScissorBand(float left, float right) override;
    void EndScene() override;
    void PresentScene() override;
    void Clear(int bufferTypes, float red, float green, float blue, float alpha, float z, int stencil) override;
    // Records the shader when it is another one; nothing reaches the device.
    void SetShader(xShader2* shader) override;
    // Also writes the transforms into the shared shader's parameters.
    void SetTransform(TransformType type, const matrix44& matrix) override;
    // A camera whose projection changed also sets the Projection transform
    // (when the device is open).
    void SetCamera(const xCamera2& camera) override;
    // The first light of a frame sets the light parameters of the shared
    // shader.
    int AddLight(const xLight& light) override;
    // Binds the mesh's vertex array (its streams, layout and indices); a
    // mesh already bound is not bound again. Null unbinds.
    void SetMesh(xMesh2* mesh) override;
    void SetMeshArray(xMeshArray* meshArray) override;
    // Every pass of the current shader, one draw each; primitives counted
    // once.
    void DrawIndexed(PrimitiveType primType) override;
    void Draw(PrimitiveType primType) override;
    // One draw inside a pass the caller began (instanced when an instance
    // stream is set).
    void DrawIndexedInPass(PrimitiveType primType) override;
    void DrawInPass(PrimitiveType primType) override;
    void EnterDialogBoxMode() override;
    void LeaveDialogBoxMode() override;
    virtual int64_t GetParentHwnd() const;

    // The formats for a display: full-screen takes the first row of the
    // candidate table that the check passes (rows with more than 16 bits
    // per pixel only when true colour is allowed); a window takes the
    // desktop's format (bits per pixel, 0 unknown) and the first depth
    // format that passes. Fatal when nothing passes.
    static xBufferFormats FindBufferFormats(bool fullscreen, int allowTrueColor, int desktopBitsPerPixel,
                                            FormatCheck check);
    // The 8-bit ARGB value of a colour: each channel x 255, truncated.
    static uint32_t PackColor(float red, float green, float blue, float alpha);

    // The device is lost for the next numFrames scenes; then it needs a
    // reset, of which the first numFailedResets fail.
    void SimulateDeviceLoss(int numFrames, int numFailedResets);
    bool HasDevice() const { return this->deviceOpen; }
    bool UsesClipControl() const { return this->clipControl; }
    // Whether the back buffer is the window's own framebuffer.
    bool DrawsIntoWindow() const { return this->backBuffer.IsInWindow(); }
    // Whether it may be (the default); from the next frame on.
    void SetDrawIntoWindow(bool allowed) { this->drawIntoWindow = allowed; }
    const xBufferFormats& GetBufferFormats() const { return this->bufferFormats; }
    xD3D9WindowHandler& GetWindowHandler() { return this->windowHandler; }
    // The back buffer's pixel at x, y (0, 0 top left) as 8-bit RGBA.
    bool ReadBackBufferPixel(int x, int y, uint8_t rgba[4]);
    // Shows the back buffer again (a window that needs repainting).
    void RepresentBackBuffer();
    bool IsDeviceCursorShown() const { return this->deviceCursorShown; }
    // Applies the cursor visibility to the window's system cursor; true
    // when the system cursor is off.
    bool ApplyCursorVisibility();
    const xCursorImage& GetCursorImage() const { return this->cursorImage; }
    // The shared parameter values of the open device; null without one.
    xEffectParameterPool* GetEffectPool() const { return this->effectPool; }
    // The shaders "shape" and "shared" (null when they did not load).
    xShader2* GetShapeShader() const { return this->refShapeShader.get_unsafe(); }
    xShader2* GetSharedShader() const { return this->refSharedShader.get_unsafe(); }
    // Counted by the shaders at every parameter and texture set.
    void CountShaderParamChange() { this->statsNumRenderStateChanges++; }
    void CountTextureChange() { this->statsNumTextureChanges++; }
    int GetFrameShaderParamChanges() const { return this->statsNumRenderStateChanges; }
    int GetFrameTextureChanges() const { return this->statsNumTextureChanges; }
    // The draw calls and primitives since the last present.
    int GetFrameDrawCalls() const { return this->statsNumDrawCalls; }
    int GetFramePrimitives() const { return this->statsNumPrimitives; }
    // The GL primitive mode of an engine type and the primitives that n
    // elements make; false (and 0) for a type outside the table.
    static bool PrimitiveInfo(int primType, int n, uint32_t& glMode, int& numPrimitives);

    //--- text: fonts, queued and immediate text -------------------------------
public:
    xFont2* NewFont(const char* rsrcName, const xFontDesc& fontDesc) override;
    // Into the rectangle (display fractions) in the current font; nothing
    // without one.
    void DrawTextImmediate(const char* text, const vector4& color, const float rect[4], int flags) override;
    // Width and height in display fractions; trailing blanks count.
    vector2 GetTextExtent(const char* text) override;
    bool GetTextInkBox(const char* text, const float rect[4], int flags, float ink[4], float clip[4]) override;
    void QueueText(const char* text, const vector4& color, float x, float y) override;
    // Every queued text in the font "Default", each over its shadow.
    void DrawQueuedText() override;
    int GetNumQueuedText() const { return (int)this->textNodeList.size(); }
    xFont2* GetDefaultFont() const { return this->refDefaultFont.ref.get_unsafe(); }
    const xD3D9TextSprite* GetTextSprite() const { return this->sprite.get(); }

private:
    struct xTextNode {
        xString text;
        vector4 color;
        float x;
        float y;
    };
    // Holds the default font for the life of the server.
    struct DefaultFontHolder {
        ~DefaultFontHolder();
        xRef<xFont2> ref;
    };
    void DiscardQueuedText();
    void CreateDefaultFontAndSprite();
    // The loaded current font, or null.
    xD3D9Font* TextFont();
    std::vector<xTextNode> textNodeList;
    std::unique_ptr<xD3D9TextSprite> sprite;
    DefaultFontHolder refDefaultFont;

protected:
    bool TestResetDevice();
    void UpdateCursor();
    void UpdateStatistics();
    void BindCurrentTarget();

    // Frame counters of the drawing code.
    int statsNumTextureChanges;
    int statsNumRenderStateChanges;
    int statsNumDrawCalls;
    int statsNumPrimitives;

private:
    friend class xD3D9WindowHandler;
    bool DeviceOpen();
    void DeviceClose();
    void OnDeviceLost(bool closing);
    void OnDeviceRestored(bool opening);
    bool ResetDevice();
    void SetDefaultRenderStates();
    void UpdateFeatureSet();
    void InitDeviceState();
    void ReleaseDirect3D();
    void ChooseFormats();
    // Whether the back buffer can be the window's own framebuffer now.
    bool BackBufferFitsWindow() const;
    // Makes the back buffer of the display mode, in the window where it
    // fits.
    bool CreateBackBuffer();
    // At the start of a frame: moves the back buffer into or out of the
    // window when the window's size no longer suits the one it has.
    void FollowWindowSize();
    void UpdateSharedShaderParams();
    // The checks every draw makes; the primitives of the type for the
    // index range (indexed) or the vertex range.
    bool PrepareDraw(PrimitiveType primType, bool indexed, uint32_t& glMode, int& numPrimitives);
    // One device draw of the current ranges.
    void DeviceDraw(bool indexed, uint32_t glMode);
    // Every pass of the current shader; one draw in the caller's pass.
    void DrawPasses(PrimitiveType primType, bool indexed);
    void DrawOnce(PrimitiveType primType, bool indexed);
    void DrawInstanced(PrimitiveType primType, bool indexed);
    void ReleaseOwnShaders();
    // The shader of that name, loaded from the file when it is not yet;
    // null when the load fails.
    xShader2* LoadOwnShader(const char* name, const char* file);

    xD3D9WindowHandler windowHandler;
    int deviceBehaviourFlags;
    int featureSet;
    xBufferFormats bufferFormats;
    bool clipControl;
    // The window's own framebuffer has the formats of bufferFormats.
    bool windowFormatsFit = false;
    bool drawIntoWindow = true;
    // A scene has begun since the last present.
    bool frameBegun = false;
    xEffectParameterPool* effectPool;
    xRef<xShader2> refShapeShader;
    xRef<xShader2> refSharedShader;
    double lastFrameTime;

    xWatched watchTexTrashing;
    xWatched watchTexApproxBytesDownloaded;
    xWatched watchTexNumEvicts;
    xWatched watchTexNumVidCreates;
    xWatched watchTexLastPri;
    xWatched watchTexNumUsed;
    xWatched watchTexNumUsedInVidMem;
    xWatched watchTexWorkingSet;
    xWatched watchTexWorkingSetBytes;
    xWatched watchTexTotalManaged;
    xWatched watchTexTotalBytes;
    xWatched watchNumPrimitives;
    xWatched watchFPS;
    xWatched watchNumDrawCalls;
    xWatched watchNumRenderStateChanges;
    xWatched watchNumTextureChanges;

    xOsBackBuffer backBuffer;
    bool deviceOpen;
    bool videoReady;
    bool deviceCursorShown;
    xCursorImage cursorImage;
    // The depth-stencil that targets without their own draw with.
    uint32_t boundDepth;
    bool boundDepthStencil;
    // Lost-device simulation.
    int lostFrames;
    int failedResets;
    bool needsReset;
    bool deviceObjectsLost;

    //--- lines, shapes and screenshots ------------------------------------
public:
    enum { NumShapes = 5 };
    // Lines need the open device; 2D points are pixels of the bound target.
    void BeginLines() override;
    void DrawLines3d(const vector3* vertexList, int numVertices, const vector4& color) override;
    void DrawLines2d(const vector2* vertexList, int numVertices, const vector4& color) override;
    void EndLines() override;
    // Without a shape shader (a failed reset, a closed display) the
    // brackets are kept and nothing is drawn.
    void BeginShapes() override;
    void DrawShape(int type, const matrix44& model, const vector4& color) override;
    void EndShapes() override;
    // Whether the shape of that type was made when the device opened.
    bool HasShapeMesh(int type) const;
    // Saves the back buffer as last presented (in the window: what the
    // window shows) as a 24-bit BMP; false (and a log line) when that
    // cannot be done.
    bool Screenshot(const char* fileName) override;
    // A 24-bit BMP file of an image of 8-bit RGBA pixels, top row first.
    static std::vector<uint8_t> EncodeBmp(const uint8_t* rgba, int width, int height);

private:
    struct ShapeMesh {
        uint32_t vertexArray = 0;
        uint32_t vertexBuffer = 0;
        uint32_t indexBuffer = 0;
        int numIndices = 0;
    };
    void CreateLineAndShapes();
    void ReleaseLineAndShapes();
    bool MakeShapeMesh(int type);
    void ReleaseShapeMesh(int type);
    bool MakeLineProgram();
    void ReleaseLineProgram();
    void DrawLineStrip(const std::vector<float>& points, bool pixels, const vector4& color, const char* failure);
    void KeepPresentedFrame();
    void ReleasePresentedFrame();
    // The frame the window shows (back buffer in the window), top row first.
    bool ReadShownFrame(std::vector<uint8_t>& rgba);

    ShapeMesh shapeMeshes[NumShapes];
    bool shapeShaderBegun = false;
    uint32_t lineProgram = 0;
    uint32_t lineVertexArray = 0;
    uint32_t lineVertexBuffer = 0;
    int lineLocMatrix = -1;
    int lineLocPixels = -1;
    int lineLocTargetSize = -1;
    int lineLocColor = -1;
    uint32_t presentedFramebuffer = 0;
    uint32_t presentedColor = 0;
    int presentedWidth = 0;
    int presentedHeight = 0;
    uint32_t presentedFormat = 0;
    bool presentedValid = false;
};

#endif
