//------------------------------------------------------------------------------
//  xRenderPath2: loading, the render targets and global variables, and the
//  frame bracket.
//------------------------------------------------------------------------------
#include "renderpath/xrenderpath2.h"
#include "gfx2/xgfxserver2.h"
#include "variable/xvariableserver.h"
#include <new>

// The one live render path; the constructor sets it, the destructor clears it, and Instance
// asserts that it is set.
xRenderPath2* xRenderPath2::Singleton = nullptr;

xRenderPath2::xRenderPath2()
    : isOpen(false),
      inBegin(false),
      passArray(0, 16),
      renderTargetArray(0, 16),
      variableHandles(0, 16),
      sequenceShaderIndex(0)
{
    // Only one render path may exist at a time, so constructing a second one while the first lives
    // trips this assert.
    x_assert(0 == Singleton);
    Singleton = this;
}

xRenderPath2::~xRenderPath2()
{
    // A path destroyed between Begin and End is not closed, so its passes and render targets are
    // left to the member destructors.
    if (this->isOpen && !this->inBegin) this->Close();
    Singleton = nullptr;
}

xRenderPath2* xRenderPath2::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// OpenXml only loads the document and reads the root's name and shader path; Open parses the rest
// from the same open document, so the order is OpenXml, Open, then CloseXml.
bool xRenderPath2::OpenXml()
{
    this->xmlParser.renderPath = this;
    if (!this->xmlParser.OpenXml()) return false;
    x_assert(!this->name.IsEmpty());
    x_assert(!this->shaderPath.IsEmpty());
    return true;
}

bool xRenderPath2::Open()
{
    x_assert(!this->isOpen);
    x_assert(!this->inBegin);
    // Reset to 0 so the count of sequence shaders that xRpSequence::LoadResources checks against
    // MaxSequenceShaders starts afresh for this opening.
    this->sequenceShaderIndex = 0;
    this->xmlParser.renderPath = this;
    this->xmlParser.ParseXml();
    this->isOpen = true;
    return true;
}

void xRenderPath2::CloseXml()
{
    this->xmlParser.CloseXml();
}

void xRenderPath2::Close()
{
    x_assert(this->isOpen);
    x_assert(!this->inBegin);
    // Only the name and the pass and target arrays are cleared; global variables added while
    // parsing stay in the global variable context.
    this->name.Clear();
    this->passArray.Clear();
    this->renderTargetArray.Clear();
    this->isOpen = false;
}

int xRenderPath2::Begin()
{
    x_assert(!this->inBegin);
    // Resources are visited at every Begin, but each pass, phase and sequence skips shaders and
    // meshes it already holds and has loaded, so later frames mostly find them in place.
    this->LoadResources();
    this->inBegin = true;
    // The pass count lets the caller loop over the passes between Begin and End.
    return this->passArray.Size();
}

void xRenderPath2::End()
{
    x_assert(this->inBegin);
    this->inBegin = false;
}

void xRenderPath2::LoadResources()
{
    for (int i = 0; i < this->passArray.Size(); i++) this->passArray[i].LoadResources(this);
}

xRpRenderTarget* xRenderPath2::FindRenderTarget(const char* rtName)
{
    x_assert(rtName);
    for (int i = 0; i < this->renderTargetArray.Size(); i++) {
        // Names are compared exactly; when two targets share a name the first one wins, and an
        // unknown name gives nullptr.
        if (this->renderTargetArray[i].name == rtName) return &this->renderTargetArray[i];
    }
    return nullptr;
}

void xRenderPath2::AddRenderTarget(const xRpRenderTarget& rt)
{
    // The array stores a copy whose texture has been created; the caller's record is left without
    // one.
    xRpRenderTarget copy(rt);
    copy.CreateTexture();
    this->renderTargetArray.Append(copy);
}

void xRenderPath2::AddVariable(const xVariable& var)
{
    xVariableContext& globals = xVariableServer::Instance()->GetGlobalVariableContext();
    // A handle already in the global context is rebuilt in place, so its slot stays where it is
    // while its type and value become those of var.
    xVariable* existing = globals.GetVariable(var.GetHandle());
    if (existing) {
        // A record takes a new type only when built afresh; the old value
        // (a string or matrix block) is freed first.
        existing->~xVariable();
        new (existing) xVariable(var);
    } else {
        globals.AddVariable(var);
    }
    // The handle is recorded even when the variable already existed, so a name given twice is
    // listed twice.
    this->variableHandles.Append(var.GetHandle());
}

//------------------------------------------------------------------------------
xRpRenderTarget::xRpRenderTarget() : format(xTexture2::X8R8G8B8), relSize(1.0f), width(0), height(0)
{
}

void xRpRenderTarget::CreateTexture()
{
    // A target that already has a texture keeps it, so a second call creates nothing.
    if (this->texture.IsSet()) return;
    xGfxServer2* gfx = xGfxServer2::Instance();
    const xDisplayMode2& mode = gfx->GetDisplayMode();
    x_assert(mode.GetWidth() > 0 && mode.GetHeight() > 0);
    int w, h;
    // Explicit width and height win only when both are at least 1; otherwise the display size is
    // scaled, e.g. 1024x768 with relSize 0.5 gives 512x384, truncated toward zero.
    if (this->width >= 1 && this->height >= 1) {
        w = this->width;
        h = this->height;
    } else {
        w = (int)((float)mode.GetWidth() * this->relSize);
        h = (int)((float)mode.GetHeight() * this->relSize);
    }
    this->texture.Adopt(gfx->NewRenderTarget(this->name.Get(), w, h, this->format, xTexture2::RenderTargetColor));
}
