//------------------------------------------------------------------------------
//  xGfxServer2: state, bindings, transforms and the base operations.
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "resource/xresourceserver.h"
#include "resource/xmesh2.h"
#include "resource/xmesharray.h"
#include "resource/xtexture2.h"
#include "resource/xshader2.h"
#include "resource/xfont2.h"
#include "resource/xinstancestream.h"
#include "kernel/xkernelserver.h"

// Registers xGfxServer2 under the xroot base class. The constructor and destructor below keep the
// single live instance in Singleton.
X_IMPLEMENT_SINGLETON_CLASS(xGfxServer2, "xroot");

xGfxServer2* xGfxServer2::Singleton = 0;

// Starts with every Begin/End and dialog flag clear and cursorDirty set. The body then makes this
// object the current shape drawer and the resource server's device.
xGfxServer2::xGfxServer2()
    : displayOpen(false),
      inBeginScene(false),
      inBeginLines(false),
      inBeginShapes(false),
      refResourceServer("/sys/servers/resource"),
      vertexRangeFirst(0),
      vertexRangeNum(0),
      indexRangeFirst(0),
      indexRangeNum(0),
      featureSetOverride(0),
      cursorDirty(true),
      inDialogBoxMode(false),
      lights(0, 16),
      fontScale(1.0f),
      compressedTextures(true),
      softwareRenderer(false),
      minFontHeight(12),
      knownChipset(NoKnownChipset),
      cursorVisibility(SystemCursor)
{
    // A second instance would trip this assert, because Singleton must be empty until the first
    // one is destroyed.
    x_assert(0 == Singleton);
    Singleton = this;
    // Every per-type transform stack starts empty; PushTransform and PopTransform index the stacks
    // by these counts.
    for (int i = 0; i < NumTransformTypes; i++) this->transformTopOfStack[i] = 0;
    xShapeDrawer::SetCurrent(this);
    xResourceServer::SetDevice(this);
}

xGfxServer2::~xGfxServer2()
{
    x_assert(0 != Singleton);
    Singleton = 0;
    // The global hooks are cleared only if they still point here, so another object installed in
    // the meantime is left alone.
    if (xShapeDrawer::Current() == this) xShapeDrawer::SetCurrent(0);
    if (xResourceServer::GetDevice() == this) xResourceServer::SetDevice(0);
    // Drops the reference that SetRenderTarget added. The ref is invalidated before Release so
    // that it never points at a texture that Release may free.
    xTexture2* target = this->refRenderTarget.get_unsafe();
    if (target) {
        this->refRenderTarget.Invalidate();
        target->Release();
    }
}

xGfxServer2* xGfxServer2::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

const char* xGfxServer2::FeatureSetToString(int f)
{
    switch (f) {
    case DX7: return "dx7";
    case DX8: return "dx8";
    case DX8SB: return "dx8sb";
    case DX9: return "dx9";
    case DX9FLT: return "dx9flt";
    default: return "invalid";
    }
}

// These base factories create nothing and return null.
xMesh2* xGfxServer2::NewMesh(const char*) { return 0; }
xMeshArray* xGfxServer2::NewMeshArray(const char*) { return 0; }
xTexture2* xGfxServer2::NewTexture(const char*) { return 0; }
xShader2* xGfxServer2::NewShader(const char*) { return 0; }
xFont2* xGfxServer2::NewFont(const char*, const xFontDesc&) { return 0; }
xTexture2* xGfxServer2::NewRenderTarget(const char*, int, int, int, int) { return 0; }

xInstanceStream* xGfxServer2::NewInstanceStream(const char* rsrcName)
{
    // Creates the stream through the resource server by class name; the cast assumes the created
    // resource is an xInstanceStream.
    return static_cast<xInstanceStream*>(
        this->refResourceServer->NewResource("xinstancestream", rsrcName, xResource::Other));
}

void xGfxServer2::ForgetMesh(xMesh2* mesh)
{
    // Unbinds a mesh that is going away: the single mesh if it matches. Otherwise, the whole mesh
    // array is unbound if any of its MaxStreams slots holds that mesh.
    if (this->GetMesh() == mesh) {
        this->SetMesh(0);
    } else if (xMeshArray* array = this->GetMeshArray()) {
        for (int i = 0; i < xMeshArray::MaxStreams; i++) {
            if (array->GetMeshAt(i) == mesh) {
                this->SetMeshArray(0);
                break;
            }
        }
    }
}

void xGfxServer2::ForgetMeshArray(xMeshArray* meshArray)
{
    if (this->GetMeshArray() == meshArray) this->SetMeshArray(0);
}

void xGfxServer2::ForgetInstanceStream(xInstanceStream* stream)
{
    if (this->GetInstanceStream() == stream) this->SetInstanceStream(0);
}

void xGfxServer2::SetDisplayMode(const xDisplayMode2&)
{
    x_error("xGfxServer2: Pure virtual function called!");
}

const xDisplayMode2& xGfxServer2::GetDisplayMode() const
{
    // The static default lets the base return a valid reference after reporting the error.
    static xDisplayMode2 defaultMode;
    x_error("xGfxServer2: Pure virtual function called!");
    return defaultMode;
}

void xGfxServer2::SetCamera(const xCamera2& cam)
{
    this->camera = cam;
}

int xGfxServer2::GetFeatureSet()
{
    return InvalidFeatureSet;
}

bool xGfxServer2::AreVertexShadersEmulated()
{
    x_error("xGfxServer2::AreVertexShadersEmulated() called!");
    return false;
}

bool xGfxServer2::OpenDisplay()
{
    // The base only tracks the open flag. Opening twice, or closing a display that is not open,
    // trips the asserts.
    x_assert(!this->displayOpen);
    this->displayOpen = true;
    return true;
}

void xGfxServer2::CloseDisplay()
{
    x_assert(this->displayOpen);
    this->displayOpen = false;
}

bool xGfxServer2::Trigger() { return true; }
int xGfxServer2::GetNumStencilBits() const { return 0; }
int xGfxServer2::GetNumDepthBits() const { return 0; }

void xGfxServer2::SetRenderTarget(xTexture2* tex)
{
    // Not allowed between BeginScene and EndScene. The new texture is AddRef'd before the old one
    // is released, so setting the same texture again never drops it to zero: a count of 1 goes to
    // 2 and back to 1.
    x_assert(!this->inBeginScene);
    if (tex) tex->AddRef();
    xTexture2* old = this->refRenderTarget.get_unsafe();
    if (old) {
        this->refRenderTarget.Invalidate();
        old->Release();
    }
    this->refRenderTarget = tex;
}

bool xGfxServer2::BeginScene()
{
    x_assert(!this->inBeginScene);
    // With the display closed, the scene is not entered and false is returned. Lights from an
    // earlier scene are cleared, so they must be added again for each scene.
    if (!this->displayOpen) return false;
    this->ClearLights();
    this->inBeginScene = true;
    return true;
}

void xGfxServer2::EndScene()
{
    x_assert(this->inBeginScene);
    this->inBeginScene = false;
}

void xGfxServer2::PresentScene()
{
    x_assert(!this->inBeginScene);
}

void xGfxServer2::Clear(int, float, float, float, float, float, int) {}

void xGfxServer2::ClearLights()
{
    this->lights.Clear();
}

int xGfxServer2::AddLight(const xLight& light)
{
    this->lights.Append(light);
    // Returns the count after appending, which is the new light's index plus one; the first light
    // added gives 1.
    return this->lights.Size();
}

void xGfxServer2::SetMesh(xMesh2* mesh) { this->refMesh = mesh; }
void xGfxServer2::SetMeshArray(xMeshArray* meshArray) { this->refMeshArray = meshArray; }
void xGfxServer2::SetShader(xShader2* shader) { this->refShader = shader; }
void xGfxServer2::SetFont(xFont2* font) { this->refFont = font; }
void xGfxServer2::SetInstanceStream(xInstanceStream* stream) { this->refInstanceStream = stream; }

void xGfxServer2::SetTransform(TransformType type, const matrix44& matrix)
{
    // Keeps the derived matrices current. Setting Model or View also stores its affine inverse,
    // and then every combined matrix that depends on a changed input is rebuilt. Texture
    // transforms feed nothing, so they return early; read-only types such as ModelView reach the
    // error.
    x_assert(type < NumTransformTypes);
    bool modelViewChanged = false;
    bool viewProjChanged = false;
    bool lightChanged = false;
    switch (type) {
    case Model:
        this->transform[Model] = matrix;
        this->transform[InvModel] = matrix;
        this->transform[InvModel].InvertAffine();
        modelViewChanged = true;
        lightChanged = true;
        break;
    case View:
        this->transform[View] = matrix;
        this->transform[InvView] = matrix;
        this->transform[InvView].InvertAffine();
        modelViewChanged = true;
        viewProjChanged = true;
        break;
    case Projection:
        this->transform[Projection] = matrix;
        viewProjChanged = true;
        break;
    case Texture0:
    case Texture1:
    case Texture2:
    case Texture3:
        this->transform[type] = matrix;
        return;
    case Light:
        this->transform[Light] = matrix;
        lightChanged = true;
        break;
    default:
        x_error("xGfxServer2::SetTransform() Trying to set read-only transform type!");
    }
    matrix44* t = this->transform;
    if (modelViewChanged) {
        // Products run left to right in the order they apply, so ModelView = Model * View, while
        // the inverse reverses the order: InvView * InvModel.
        t[ModelView] = t[Model] * t[View];
        t[InvModelView] = t[InvView] * t[InvModel];
    }
    if (lightChanged) {
        t[ModelLight] = t[Model] * t[Light];
        t[InvModelLight] = t[Light] * t[InvModel];
    }
    if (viewProjChanged) {
        t[ViewProjection] = t[View] * t[Projection];
    }
    if (modelViewChanged || viewProjChanged) {
        // Uses the ModelView just rebuilt above, so it must follow that step. A Projection change
        // alone still reaches this line through viewProjChanged.
        t[ModelViewProjection] = t[ModelView] * t[Projection];
    }
    if (lightChanged) {
        t[ModelLightProjection] = t[ModelLight] * t[Projection];
    }
}

const matrix44& xGfxServer2::GetTransform(TransformType type) const
{
    x_assert(type < NumTransformTypes);
    return this->transform[type];
}

int xGfxServer2::GetTransformStackDepth(TransformType type) const
{
    x_assert(type < NumTransformTypes);
    return this->transformTopOfStack[type];
}

void xGfxServer2::PushTransform(TransformType type, const matrix44& matrix)
{
    x_assert(type < NumTransformTypes);
    x_assert(this->transformTopOfStack[type] < MaxTransformStackDepth);
    // Saves the current matrix on the type's stack before setting the new one through
    // SetTransform, so the derived matrices follow. The depth is capped at MaxTransformStackDepth.
    this->transformStack[type][this->transformTopOfStack[type]++] = this->transform[type];
    this->SetTransform(type, matrix);
}

const matrix44& xGfxServer2::PopTransform(TransformType type)
{
    x_assert(type < NumTransformTypes);
    // A pop without its push would read before the stack.
    x_assert(this->transformTopOfStack[type] > 0);
    // The pre-decrement moves the top back onto the last saved slot. Restoring through
    // SetTransform rebuilds the derived matrices too.
    this->SetTransform(type, this->transformStack[type][--this->transformTopOfStack[type]]);
    return this->transform[type];
}

void xGfxServer2::BeginLines()
{
    // Lines, shapes and dialog box mode each keep a flag that must alternate Begin then End; a
    // repeated Begin or an unmatched End trips the asserts.
    x_assert(!this->inBeginLines);
    this->inBeginLines = true;
}

void xGfxServer2::DrawLines3d(const vector3*, int, const vector4&) {}
void xGfxServer2::DrawLines2d(const vector2*, int, const vector4&) {}

void xGfxServer2::EndLines()
{
    x_assert(this->inBeginLines);
    this->inBeginLines = false;
}

void xGfxServer2::BeginShapes()
{
    x_assert(!this->inBeginShapes);
    this->inBeginShapes = true;
}

void xGfxServer2::DrawShape(int, const matrix44&, const vector4&)
{
    // Only checks that the call sits between BeginShapes and EndShapes; the base draws nothing.
    x_assert(this->inBeginShapes);
}

void xGfxServer2::EndShapes()
{
    x_assert(this->inBeginShapes);
    this->inBeginShapes = false;
}

// The base draw and text calls do nothing. The text measures return a zero extent and false.
void xGfxServer2::DrawIndexed(PrimitiveType) {}
void xGfxServer2::Draw(PrimitiveType) {}
void xGfxServer2::DrawIndexedInPass(PrimitiveType) {}
void xGfxServer2::DrawInPass(PrimitiveType) {}
void xGfxServer2::DrawTextImmediate(const char*, const vector4&, const float[4], int) {}
vector2 xGfxServer2::GetTextExtent(const char*) { return vector2(0.0f, 0.0f); }
bool xGfxServer2::GetTextInkBox(const char*, const float[4], int, float[4], float[4]) { return false; }
void xGfxServer2::QueueText(const char*, const vector4&, float, float) {}
void xGfxServer2::DrawQueuedText() {}

void xGfxServer2::SetMouseCursor(const xMouseCursor& cursor)
{
    this->mouseCursor = cursor;
    // Any change to the cursor or to its visibility sets cursorDirty, marking the cursor state as
    // changed.
    this->cursorDirty = true;
}

const xMouseCursor& xGfxServer2::GetMouseCursor() const
{
    return this->mouseCursor;
}

void xGfxServer2::SetCursorVisibility(int visibility)
{
    this->cursorVisibility = visibility;
    this->cursorDirty = true;
}

int xGfxServer2::GetCursorVisibility() const
{
    return this->cursorVisibility;
}

void xGfxServer2::EnterDialogBoxMode()
{
    x_assert(!this->inDialogBoxMode);
    this->inDialogBoxMode = true;
}

void xGfxServer2::LeaveDialogBoxMode()
{
    x_assert(this->inDialogBoxMode);
    this->inDialogBoxMode = false;
}

bool xGfxServer2::Screenshot(const char*)
{
    // The base writes no file and reports failure.
    return false;
}
