//------------------------------------------------------------------------------
//  xShadowServer: resources, the frame and light brackets, the casters'
//  coordinate buffers and the debug view.
//------------------------------------------------------------------------------
#include "shadow/xshadowserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xresourceserver.h"
#include "resource/xshader2.h"
#include "resource/xshaderstate.h"
#include "shadow/xshadowcaster.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(xShadowServer, "xroot");

// Set by the constructor and cleared by the destructor. Instance asserts that it is set, so
// nothing may call Instance before construction or after destruction.
xShadowServer* xShadowServer::Singleton = nullptr;

namespace {

// Both stencil shader resources load from this one file. Their resource names get the draw type
// appended, e.g. type 1 becomes "shaders:shadow_volume.fx1".
const char* const VolumeShaderFile = "shaders:shadow_volume.fx";
const char* const DebugShaderFile = "shaders:shadow_debug.fx";

// Stencil operation codes of the effect format.
enum { Keep = 1, Incr = 7, Decr = 8 };

// Per draw type: front z-fail, front pass, back z-fail, back pass. Z-pass
// counts the volume faces in front of the scene, z-fail those behind it
// (which also holds with the eye inside a volume, given capped volumes).
const int StencilOps[xShadowServer::NumDrawTypes][4] = {
    {Keep, Incr, Keep, Decr},
    {Decr, Keep, Incr, Keep},
};
// Indexed in step with the columns of StencilOps; UpdateStencilOps pairs StencilParams[i] with
// StencilOps[type][i], so the two arrays must keep the same column order.
const int StencilParams[4] = {
    xShaderState::StencilFrontZFailOp,
    xShaderState::StencilFrontPassOp,
    xShaderState::StencilBackZFailOp,
    xShaderState::StencilBackPassOp,
};

} // namespace

// Starts with shadows shown, z-fail off, debug off and a shadow colour of (0, 0, 0.1, 0.6). The
// coordinate buffers stay empty until BeginLight opens them.
xShadowServer::xShadowServer()
    : coordBufferPos{nullptr, nullptr},
      maxNumCoord{0, 0},
      numCoord{0, 0},
      inBeginScene(false),
      inBeginLight(false),
      useZFail(false),
      showShadows(true),
      lightPos(0.0f, 0.0f, 0.0f),
      lightType(0),
      shadowColor(0.0f, 0.0f, 0.1f, 0.6f),
      debugShadows(false)
{
    // Only one instance may exist at a time; a second construction fails this assert.
    x_assert2(nullptr == Singleton, "0 == Singleton");
    Singleton = this;
}

// UnloadResources asserts that no scene is open, so the server must not be destroyed between
// BeginScene and EndScene.
xShadowServer::~xShadowServer()
{
    this->UnloadResources();
    Singleton = nullptr;
    // The dynamic meshes release their mesh and shader as members.
}

xShadowServer* xShadowServer::Instance()
{
    x_assert2(Singleton, "Singleton");
    return Singleton;
}

bool xShadowServer::SaveCmds(xPersistServer*)
{
    return true;
}

// Returns the raw pointer without a validity check, so it can be null before LoadResources has run
// or after UnloadResources.
xShader2* xShadowServer::GetStencilShader(int type) const
{
    x_assert2(type >= 0 && type < NumDrawTypes, "type >= 0 && type < NumDrawTypes");
    return this->refStencilShader[type].get_unsafe();
}

const xDynamicShaderMesh& xShadowServer::GetDynMesh(int type) const
{
    x_assert2(type >= 0 && type < NumDrawTypes, "type >= 0 && type < NumDrawTypes");
    return this->dynMesh[type];
}

//------------------------------------------------------------------------------
bool xShadowServer::LoadResources()
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    // Safe to call repeatedly: each draw type only creates its shader if the ref is empty, loads
    // it if it is unloaded, and initializes its mesh if the mesh is invalid.
    for (int type = 0; type < NumDrawTypes; type++) {
        if (!this->refStencilShader[type].isvalid()) {
            // One file, two resources: each draw type sets its own stencil
            // operations.
            xString name(VolumeShaderFile);
            // The type suffix keeps the two resource names distinct, so the resource system does
            // not hand back one shared shader for both draw types.
            name.AppendInt(type);
            xShader2* shader = gfx->NewShader(name.Get());
            x_assert2(shader, "shader");
            shader->SetFilename(VolumeShaderFile);
            this->refStencilShader[type] = shader;
        }
        xShader2* shader = this->refStencilShader[type].Get();
        if (shader->IsUnloaded()) {
            bool shaderLoaded = shader->Load();
            x_assert2(shaderLoaded, "shaderLoaded");
        }
        if (!this->dynMesh[type].IsValid()) {
            // A triangle list carrying coordinates only, the same layout the casters write through
            // the coordinate buffers.
            this->dynMesh[type].Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false, false);
            // The shader was either just loaded or was already loaded, so the mesh is only ever
            // bound to a shader that is valid.
            x_assert2(shader->IsValid(), "shader->IsValid()");
            this->dynMesh[type].SetShader(shader);
        }
    }
    // Unlike the stencil shaders, the debug shader's resource name is the file name itself, and
    // the filename is set only when a load is needed.
    if (!this->refDebugShader.isvalid()) {
        xShader2* shader = gfx->NewShader(DebugShaderFile);
        x_assert2(shader, "shader");
        this->refDebugShader = shader;
    }
    xShader2* debug = this->refDebugShader.Get();
    if (debug->IsUnloaded()) {
        debug->SetFilename(DebugShaderFile);
        bool debugShaderLoaded = debug->Load();
        x_assert2(debugShaderLoaded, "debugShaderLoaded");
    }
    // Always returns true; a failed load shows up only through the asserts above.
    return true;
}

// Does nothing on an empty ref. The ref is invalidated before Release, so it never points at a
// shader that has already been released.
void xShadowServer::ReleaseShader(xRef<xShader2>& ref)
{
    if (xShader2* shader = ref.get_unsafe()) {
        ref.Invalidate();
        shader->Release();
    }
}

// Releases only the two stencil shaders and the debug shader; the dynamic meshes are left as they
// are.
void xShadowServer::UnloadResources()
{
    x_assert2(!this->inBeginScene, "!this->inBeginScene");
    for (int type = 0; type < NumDrawTypes; type++) ReleaseShader(this->refStencilShader[type]);
    ReleaseShader(this->refDebugShader);
}

// True only when both stencil shaders, both dynamic meshes and the debug shader are all valid. A
// single invalid piece makes BeginScene reload everything.
bool xShadowServer::AreResourcesValid() const
{
    for (int type = 0; type < NumDrawTypes; type++) {
        const xShader2* shader = this->refStencilShader[type].get_unsafe();
        if (!shader || !shader->IsValid() || !this->dynMesh[type].IsValid()) return false;
    }
    const xShader2* debug = this->refDebugShader.get_unsafe();
    return debug && debug->IsValid();
}

//------------------------------------------------------------------------------
bool xShadowServer::BeginScene()
{
    // Each early return leaves inBeginScene false. Callers must then skip BeginLight and EndScene,
    // since both assert an open scene.
    if (!this->showShadows) return false;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (gfx->GetNumStencilBits() <= 0) return false;
    // This chipset draws stencil volumes wrongly: shadows stay off until a
    // script or the options switch them on again.
    if (xGfxServer2::Intel82865G == gfx->GetKnownChipset()) {
        this->showShadows = false;
        return false;
    }
    x_assert2(!this->inBeginScene, "!this->inBeginScene");
    // Rather than repairing just the missing piece, this releases every shader and loads them all
    // again.
    if (!this->AreResourcesValid()) {
        this->UnloadResources();
        this->LoadResources();
    }
    // The stencil operations are written at the start of every scene, so a shader that has just
    // been reloaded also gets them.
    this->UpdateStencilOps();
    this->inBeginScene = true;
    return true;
}

// Writes four stencil operations into each stencil shader. For example, type 0 sets the front pass
// op to Incr (7) and the back pass op to Decr (8).
void xShadowServer::UpdateStencilOps()
{
    for (int type = 0; type < NumDrawTypes; type++) {
        xShader2* shader = this->refStencilShader[type].Get();
        for (int i = 0; i < 4; i++) shader->SetInt(StencilParams[i], StencilOps[type][i]);
    }
}

// Any open light bracket must be closed with EndLight before the scene ends.
void xShadowServer::EndScene()
{
    x_assert2(this->inBeginScene, "this->inBeginScene");
    x_assert2(!this->inBeginLight, "!this->inBeginLight");
    this->inBeginScene = false;
}

// Opens both dynamic meshes for writing. Begin returns each write pointer and fills maxNumCoord
// with that buffer's capacity; the counts restart at 0. Must be called inside a scene and outside
// any light.
void xShadowServer::BeginLight(int type, const vector3& lightVector)
{
    x_assert2(this->inBeginScene, "this->inBeginScene");
    x_assert2(!this->inBeginLight, "!this->inBeginLight");
    this->lightPos = lightVector;
    this->lightType = type;
    for (int t = 0; t < NumDrawTypes; t++) {
        x_assert2(this->dynMesh[t].IsValid(), "this->dynMesh[type].IsValid()");
        float* vtxPtr = nullptr;
        this->dynMesh[t].Begin(vtxPtr, this->maxNumCoord[t]);
        x_assert2(vtxPtr, "vtxPtr");
        x_assert2(this->maxNumCoord[t] > 0, "this->maxNumCoord[type] > 0");
        this->coordBufferPos[t] = vtxPtr;
        this->numCoord[t] = 0;
    }
    this->inBeginLight = true;
}

// End receives the number of coordinates written since the last swap. The pointers are then
// cleared, so buffer state never carries over into the next light.
void xShadowServer::EndLight()
{
    x_assert2(this->inBeginScene, "this->inBeginScene");
    x_assert2(this->inBeginLight, "this->inBeginLight");
    for (int t = 0; t < NumDrawTypes; t++) {
        this->dynMesh[t].End(this->numCoord[t]);
        this->numCoord[t] = 0;
        this->coordBufferPos[t] = nullptr;
    }
    this->inBeginLight = false;
}

// The light type and position are meaningful only between BeginLight and EndLight, and both
// getters assert this.
int xShadowServer::GetLightType() const
{
    x_assert2(this->inBeginLight, "this->inBeginLight");
    return this->lightType;
}

const vector3& xShadowServer::GetLightPos() const
{
    x_assert2(this->inBeginLight, "this->inBeginLight");
    return this->lightPos;
}

//------------------------------------------------------------------------------
void xShadowServer::CheckCoordBuffer(int type) const
{
    // Every coordinate buffer accessor requires an open scene and light, a draw type in range and
    // a valid mesh.
    x_assert2(this->inBeginScene, "this->inBeginScene");
    x_assert2(this->inBeginLight, "this->inBeginLight");
    x_assert2(type >= 0 && type < NumDrawTypes, "type >= 0 && type < NumDrawTypes");
    x_assert2(this->dynMesh[type].IsValid(), "this->dynMesh[type].IsValid()");
}

// Hands the caller the current write position and count. SetCoordBuffer stores the advanced values
// back. Always returns true.
bool xShadowServer::GetCoordBuffer(int type, float*& coordPtr, int& numCoords)
{
    this->CheckCoordBuffer(type);
    coordPtr = this->coordBufferPos[type];
    numCoords = this->numCoord[type];
    return true;
}

// numCoords goes in as the count written so far and comes back as 0, with coordPtr set to the
// buffer that Swap returns. maxNumCoord is not updated here.
bool xShadowServer::SwapCoordBuffer(int type, float*& coordPtr, int& numCoords)
{
    this->CheckCoordBuffer(type);
    float* fresh = nullptr;
    this->dynMesh[type].Swap(numCoords, fresh);
    this->coordBufferPos[type] = fresh;
    this->numCoord[type] = 0;
    coordPtr = fresh;
    numCoords = 0;
    return true;
}

// Records where the caller stopped writing, so the next GetCoordBuffer, SwapCoordBuffer or
// EndLight sees that position and count.
void xShadowServer::SetCoordBuffer(int type, float* coordPtr, int numCoords)
{
    this->CheckCoordBuffer(type);
    this->coordBufferPos[type] = coordPtr;
    this->numCoord[type] = numCoords;
}

// Returns the capacity reported by Begin in the current BeginLight.
int xShadowServer::GetMaxNumCoords(int type)
{
    this->CheckCoordBuffer(type);
    return this->maxNumCoord[type];
}

//------------------------------------------------------------------------------
void xShadowServer::DrawDebug(int primType, const vector4& color)
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    xShader2* shader = this->refDebugShader.Get();
    shader->SetVector4(xShaderState::MatDiffuse, color);
    gfx->SetShader(shader);
    // Begin returns the number of passes, and each pass is bracketed by BeginPass and EndPass.
    int numPasses = shader->Begin(true);
    for (int i = 0; i < numPasses; i++) {
        shader->BeginPass(i);
        gfx->DrawInPass((xGfxServer2::PrimitiveType)primType);
        shader->EndPass();
    }
    shader->End();
}

void xShadowServer::DrawDebugTriangles(const vector4& color)
{
    this->DrawDebug(xGfxServer2::TriangleList, color);
}

void xShadowServer::DrawDebugLines(const vector4& color)
{
    this->DrawDebug(xGfxServer2::LineList, color);
}

//------------------------------------------------------------------------------
xShadowCaster* xShadowServer::NewShadowCaster(int type, const char* name)
{
    // Only StaticCaster and SkinCaster map to a class name; any other type fails the assert. The
    // caster is created as a Mesh resource under the given name.
    const char* className = nullptr;
    if (StaticCaster == type) className = "xstaticshadowcaster";
    else if (SkinCaster == type) className = "xskinshadowcaster";
    x_assert2(className, "ret");
    xResource* ret = xResourceServer::Instance()->NewResource(className, name, xResource::Mesh);
    x_assert2(ret, "ret");
    return static_cast<xShadowCaster*>(ret);
}
