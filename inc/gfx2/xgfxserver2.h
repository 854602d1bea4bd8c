#ifndef X_GFXSERVER2_H
#define X_GFXSERVER2_H
//------------------------------------------------------------------------------
//  xGfxServer2 (at "/sys/servers/gfx"): the device-independent graphics
//  server. Drawing clients talk to the device only through it: open and
//  close the display, bracket frames, bind a render target, mesh, mesh
//  array, shader, font and instance stream, set transforms and lights, draw
//  primitives, lines, shapes and text, and keep the mouse cursor.
//
//  The base keeps the device-independent state and does the bookkeeping;
//  a device back end derives from it and calls the base where it must.
//  Operations that only a device can do draw nothing here, and the three
//  that a device must answer (display mode, vertex shader emulation) are
//  fatal when the base is asked.
//
//  Transforms: Model, View, Projection, Texture0..3 and Light are set; the
//  others are derived when one of those changes (see SetTransform). Each
//  type has a stack of four saved matrices.
//
//  While it exists the server is the quadtree's shape drawer and the
//  device that resources call (xResourceDevice).
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xarray.h"
#include "util/xquadtree.h"
#include "mathlib/matrix.h"
#include "mathlib/vector.h"
#include "mathlib/vector2.h"
#include "gfx2/xcamera2.h"
#include "gfx2/xdisplaymode2.h"
#include "gfx2/xlight.h"
#include "gfx2/xmousecursor.h"
#include "resource/xmesh2.h"
#include "resource/xmesharray.h"
#include "resource/xtexture2.h"
#include "resource/xshader2.h"
#include "resource/xfont2.h"
#include "resource/xinstancestream.h"
#include "resource/xresourcedevice.h"

class xResourceServer;

class xGfxServer2 : public xRoot, public xShapeDrawer, public xResourceDevice {
public:
    enum TransformType {
        Model = 0,
        View,
        Projection,
        InvModel,
        InvView,
        ModelView,
        InvModelView,
        ModelViewProjection,
        ViewProjection,
        Texture0,
        Texture1,
        Texture2,
        Texture3,
        Light,
        ModelLight,
        InvModelLight,
        ModelLightProjection,
        NumTransformTypes,
    };
    enum { MaxTransformStackDepth = 4 };
    enum FeatureSet {
        InvalidFeatureSet = 0,
        DX7,
        DX8,
        DX8SB,
        DX9,
        DX9FLT,
    };
    enum PrimitiveType {
        PointList = 0,
        LineList,
        LineStrip,
        TriangleList,
        TriangleStrip,
        TriangleFan,
    };
    enum ClearFlag {
        ColorBuffer = (1 << 0),
        DepthBuffer = (1 << 1),
        StencilBuffer = (1 << 2),
        AllBuffers = 7,
    };
    enum ShapeType {
        BoxShape = 0,
        CylinderShape,
        SphereShape,
        TorusShape,
        TeapotShape,
    };
    enum CursorVisibility {
        NoCursor = 0,
        SystemCursor = 1,
        CustomCursor = 2,
    };
    // Placement of DrawTextImmediate's text in its rectangle; Top and Left
    // are the defaults.
    enum TextFlag {
        Bottom = 0x1,
        Top = 0x2,
        Center = 0x4,
        Left = 0x8,
        Right = 0x10,
        VCenter = 0x20,
        NoClip = 0x40,
        ExpandTabs = 0x80,
        WordBreak = 0x100,
    };
    enum Chipset {
        NoKnownChipset = 0,
        Intel82865G,
        SiS630,
        SiS741,
    };

    xGfxServer2();
    virtual ~xGfxServer2();
    static xGfxServer2* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    virtual xMesh2* NewMesh(const char* rsrcName);
    virtual xMeshArray* NewMeshArray(const char* rsrcName);
    virtual xTexture2* NewTexture(const char* rsrcName);
    virtual xShader2* NewShader(const char* rsrcName);
    virtual xFont2* NewFont(const char* rsrcName, const xFontDesc& fontDesc);
    virtual xTexture2* NewRenderTarget(const char* rsrcName, int width, int height, int format, int usageFlags);
    virtual xInstanceStream* NewInstanceStream(const char* rsrcName);
    // Unbind what unloads (see xResourceDevice).
    void ForgetMesh(xMesh2* mesh) override;
    void ForgetMeshArray(xMeshArray* meshArray) override;
    void ForgetInstanceStream(xInstanceStream* stream) override;
    // Whether the display-mode operations are answered: only a device back
    // end has a display mode.
    virtual bool HasDisplayModes() const { return false; }
    virtual void SetDisplayMode(const xDisplayMode2& mode);
    virtual const xDisplayMode2& GetDisplayMode() const;
    virtual void SetCamera(const xCamera2& camera);
    virtual int GetFeatureSet();
    virtual bool AreVertexShadersEmulated();
    virtual bool OpenDisplay();
    virtual void CloseDisplay();
    // False ends the main loop.
    virtual bool Trigger();
    virtual int GetNumStencilBits() const;
    virtual int GetNumDepthBits() const;
    // Null means the back buffer. The server holds one reference count on
    // its render target.
    virtual void SetRenderTarget(xTexture2* tex);
    // False (and no scene) while the display is closed.
    virtual bool BeginScene();
    virtual void EndScene();
    virtual void PresentScene();
    virtual void Clear(int bufferTypes, float red, float green, float blue, float alpha, float z, int stencil);
    // Restricts drawing to the pixel columns from `left` to `right` (0..1
    // of the render target's width, its whole height) until (0, 1) lifts
    // it, so that what opaque GUI will cover is not drawn below it. Clears
    // are not restricted. This server draws everything.
    virtual void SetScissorBand(float /*left*/, float /*right*/) {}
    virtual void ClearLights();
    // The number of lights afterwards.
    virtual int AddLight(const xLight& light);
    virtual void SetMesh(xMesh2* mesh);
    virtual void SetMeshArray(xMeshArray* meshArray);
    virtual void SetShader(xShader2* shader);
    virtual void SetFont(xFont2* font);
    virtual void SetTransform(TransformType type, const matrix44& matrix);
    virtual void BeginLines();
    virtual void DrawLines3d(const vector3* vertexList, int numVertices, const vector4& color);
    virtual void DrawLines2d(const vector2* vertexList, int numVertices, const vector4& color);
    virtual void EndLines();
    virtual void BeginShapes();
    virtual void DrawShape(int type, const matrix44& model, const vector4& color);
    virtual void EndShapes();
    virtual void DrawIndexed(PrimitiveType primType);
    virtual void Draw(PrimitiveType primType);
    virtual void DrawIndexedInPass(PrimitiveType primType);
    virtual void DrawInPass(PrimitiveType primType);
    virtual void DrawTextImmediate(const char* text, const vector4& color, const float rect[4], int flags);
    virtual vector2 GetTextExtent(const char* text);
    // Where DrawTextImmediate puts the glyphs of the text in the rectangle
    // with the flags, in display fractions (x0, y0, x1, y1): the box their
    // pixels cover, before any clipping, and the rectangle that clips them
    // (the whole display with NoClip). False, with nothing set, where no
    // glyph shows (no font, or only blanks).
    virtual bool GetTextInkBox(const char* text, const float rect[4], int flags, float ink[4], float clip[4]);
    // The rows the glyphs of the characters cover in the current font,
    // relative to the top of a line's cell (display fractions): x the top
    // of the highest, y the bottom of the lowest. A face's accents and
    // cedillas can reach beyond its ascent and descent: x below 0, y
    // beyond the line's height. (0, 0) without a font or ink.
    vector2 GetGlyphRows(const char* chars);
    virtual void QueueText(const char* text, const vector4& color, float x, float y);
    virtual void DrawQueuedText();
    virtual void SetMouseCursor(const xMouseCursor& cursor);
    virtual const xMouseCursor& GetMouseCursor() const;
    virtual void SetCursorVisibility(int visibility);
    virtual int GetCursorVisibility() const;
    virtual void EnterDialogBoxMode();
    virtual void LeaveDialogBoxMode();
    virtual bool Screenshot(const char* fileName);

    // Word-wraps a text for the width of a rectangle (x0, y0, x1, y1, in
    // display fractions) in the current font, which must be loaded: blanks
    // become line feeds where a line would grow too wide.
    void BreakLines(const xString& inText, const float rect[4], xString& result);

    void PushTransform(TransformType type, const matrix44& matrix);
    // Needs a matching push.
    const matrix44& PopTransform(TransformType type);
    const matrix44& GetTransform(TransformType type) const;
    int GetTransformStackDepth(TransformType type) const;
    void SetInstanceStream(xInstanceStream* stream);
    void SetVertexRange(int first, int num)
    {
        this->vertexRangeFirst = first;
        this->vertexRangeNum = num;
    }
    void SetIndexRange(int first, int num)
    {
        this->indexRangeFirst = first;
        this->indexRangeNum = num;
    }
    int GetVertexRangeFirst() const { return this->vertexRangeFirst; }
    int GetVertexRangeNum() const { return this->vertexRangeNum; }
    int GetIndexRangeFirst() const { return this->indexRangeFirst; }
    int GetIndexRangeNum() const { return this->indexRangeNum; }
    bool InDialogBoxMode() const { return this->inDialogBoxMode; }

    // The name of a feature set ("dx9", ...; "invalid" for anything else).
    static const char* FeatureSetToString(int f);

    xCamera2& GetCamera() { return this->camera; }
    xMesh2* GetMesh() const { return this->refMesh.get_unsafe(); }
    xMeshArray* GetMeshArray() const { return this->refMeshArray.get_unsafe(); }
    xShader2* GetShader() const { return this->refShader.get_unsafe(); }
    xFont2* GetFont() const { return this->refFont.get_unsafe(); }
    xInstanceStream* GetInstanceStream() const { return this->refInstanceStream.get_unsafe(); }
    xTexture2* GetRenderTarget() const { return this->refRenderTarget.get_unsafe(); }
    const xArray<xLight>& GetLights() const { return this->lights; }
    bool IsDisplayOpen() const { return this->displayOpen; }
    bool InBeginScene() const { return this->inBeginScene; }
    bool InBeginLines() const { return this->inBeginLines; }
    bool InBeginShapes() const { return this->inBeginShapes; }
    bool IsCursorDirty() const { return this->cursorDirty; }
    void SetFontScale(float s) { this->fontScale = s; }
    float GetFontScale() const { return this->fontScale; }
    // Whether block-compressed (DXT) textures stay compressed on the device
    // (on by default) or are decoded when they load. A software renderer
    // decodes every texel it samples from a compressed texture; decoded
    // once at load, sampling costs it far less, for four to eight times the
    // memory. Textures loaded before a change keep their form.
    void SetCompressedTextures(bool b) { this->compressedTextures = b; }
    bool GetCompressedTextures() const { return this->compressedTextures; }
    // Whether the device draws with the processor; its textures are then
    // decoded when they load whatever the choice above (set when the
    // device opens).
    void SetSoftwareRenderer(bool b) { this->softwareRenderer = b; }
    bool IsSoftwareRenderer() const { return this->softwareRenderer; }
    void SetMinFontHeight(int h) { this->minFontHeight = h; }
    int GetMinFontHeight() const { return this->minFontHeight; }
    int GetKnownChipset() const { return this->knownChipset; }
    void SetFeatureSetOverride(int f) { this->featureSetOverride = f; }
    int GetFeatureSetOverride() const { return this->featureSetOverride; }

protected:
    static xGfxServer2* Singleton;

    bool displayOpen;
    bool inBeginScene;
    bool inBeginLines;
    bool inBeginShapes;
    xAutoRef<xResourceServer> refResourceServer;
    xCamera2 camera;
    xRef<xTexture2> refRenderTarget;
    xRef<xMesh2> refMesh;
    xRef<xMeshArray> refMeshArray;
    xRef<xFont2> refFont;
    xRef<xShader2> refShader;
    xRef<xInstanceStream> refInstanceStream;
    xMouseCursor mouseCursor;
    int vertexRangeFirst;
    int vertexRangeNum;
    int indexRangeFirst;
    int indexRangeNum;
    int featureSetOverride;
    matrix44 transform[NumTransformTypes];
    int transformTopOfStack[NumTransformTypes];
    matrix44 transformStack[NumTransformTypes][MaxTransformStackDepth];
    bool cursorDirty;
    bool inDialogBoxMode;
    xArray<xLight> lights;
    float fontScale;
    bool compressedTextures;
    bool softwareRenderer;
    int minFontHeight;
    int knownChipset;
    int cursorVisibility;
};

#endif
