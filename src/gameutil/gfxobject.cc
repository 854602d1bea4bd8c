//------------------------------------------------------------------------------
//  GfxObject
//------------------------------------------------------------------------------
#include "gameutil/gfxobject.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "mathlib/xmath.h"
#include "scene/xscenenode.h"
#include "scene/xsceneserver.h"
#include "variable/xvariableserver.h"
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

int GfxObject::numRendered = 0;
vector3 GfxObject::windDirection(0.0f, 0.0f, 1.0f);

// Where the scene server lives once the scene graph exists; its absence
// marks a headless run.
static const char* const kSceneServerPath = "/sys/servers/scene";
static const char* const kVariableServerPath = "/sys/servers/variable";

const xString GfxObject::NoPath;
int GfxObject::batchDepth = 0;
// -1: not asked yet in this batch; else 0 or 1.
int GfxObject::batchSceneServer = -1;

GfxObject::BindBatch::BindBatch()
{
    if (0 == batchDepth++) batchSceneServer = -1;
}

GfxObject::BindBatch::~BindBatch()
{
    batchDepth--;
}

bool GfxObject::SceneServerPresent()
{
    if (0 == batchDepth) return 0 != xKernelServer::Instance()->Lookup(kSceneServerPath);
    if (batchSceneServer < 0) batchSceneServer = xKernelServer::Instance()->Lookup(kSceneServerPath) ? 1 : 0;
    return 1 == batchSceneServer;
}

GfxObject::GfxObject()
    : path(nullptr), contextPrepared(false), loadResource(false), userResource(false), refused(false), timeHandle(xVariable::InvalidHandle),
      windHandle(xVariable::InvalidHandle), windDirectionHandle(xVariable::InvalidHandle),
      sunDirectionHandle(xVariable::InvalidHandle), time(0.0), localBoxPending(true), worldBoxDirty(true),
      overridesChanged(true), shaderTime(0.0f), shaderWind(0.0f, 0.0f, 0.0f, 0.0f), shaderWindDirection(0.0f)
{
}

GfxObject::GfxObject(const GfxObject& other) : GfxObject()
{
    *this = other;
}

void GfxObject::ResetRenderContext()
{
    this->overridesChanged = true;
    if (!this->contextPrepared) return;
    // Assigning a fresh context drops the root node and frees the local
    // variables the old node kept in it.
    *this->renderContext = xRenderContext();
    this->contextPrepared = false;
}

void GfxObject::AddContextVariables()
{
    if (!this->renderContext) this->renderContext.reset(new xRenderContext());
    this->contextPrepared = true;
    // The economy's own tests and tools run without a variable server: the
    // handles then stay invalid and the context holds no variables.
    if (xVariable::InvalidHandle == this->timeHandle) {
        xKernelServer* ks = xKernelServer::Instance();
        if (!ks || !ks->Lookup(kVariableServerPath)) return;
        xVariableServer* vs = xVariableServer::Instance();
        this->timeHandle = vs->GetVariableHandleByName("time");
        this->windHandle = vs->GetVariableHandleByName("wind");
        this->windDirectionHandle = vs->GetVariableHandleByName("windDirection");
        this->sunDirectionHandle = vs->GetVariableHandleByName("sunDirection");
    }
    xVariableContext& vc = this->renderContext->GetVariableContext();
    vc.AddVariable(xVariable(this->timeHandle, 0.0f));
    vc.AddVariable(xVariable(xVariable::Float4, this->windHandle));
    vc.AddVariable(xVariable(this->windDirectionHandle, 0.0f));
    vc.AddVariable(xVariable(this->sunDirectionHandle, 0.0f));
}

void GfxObject::SetVariable(xVariable::Handle h, float value)
{
    if (xVariable* var = this->renderContext->GetVariableContext().GetVariable(h)) var->SetFloat(value);
}

void GfxObject::SetVariable(xVariable::Handle h, const vector4& value)
{
    xFloat4 f = {value.x, value.y, value.z, value.w};
    if (xVariable* var = this->renderContext->GetVariableContext().GetVariable(h)) var->SetFloat4(f);
}

GfxObject& GfxObject::operator=(const GfxObject& other)
{
    if (this == &other) return *this;
    this->ShareResource(other, other.loadResource);
    this->userResource = other.userResource;
    this->transform = other.transform;
    this->time = other.time;
    this->overrides = other.overrides;
    this->overridesChanged = true;
    this->shaderTime = other.shaderTime;
    this->shaderWind = other.shaderWind;
    this->shaderWindDirection = other.shaderWindDirection;
    return *this;
}

GfxObject::~GfxObject()
{
    // A node this object loaded is its own.
    if (this->loadResource && this->refNode.isvalid()) {
        this->refNode.Get()->Release();
    }
    this->DropPath();
}

void GfxObject::DropPath()
{
    if (this->path && (0 == --this->path->refs)) delete this->path;
    this->path = nullptr;
}

void GfxObject::Unbind(bool load)
{
    if (this->loadResource && this->refNode.isvalid()) {
        this->refNode.Get()->Release();
    }
    this->refNode.Invalidate();
    this->ResetRenderContext();
    this->loadResource = load;
    this->userResource = false;
    this->refused = false;
    this->localBoxPending = true;
    this->worldBoxDirty = true;
}

void GfxObject::SetResource(const char* name, bool load)
{
    this->Unbind(load);
    if (this->path && (1 == this->path->refs)) {
        // The name may be this object's own text.
        if (name != this->path->text.Get()) this->path->text = name;
        return;
    }
    // Made before the old name goes: `name` may point into it.
    SharedPath* fresh = new SharedPath(name);
    this->DropPath();
    this->path = fresh;
}

void GfxObject::ShareResource(const GfxObject& other, bool load)
{
    this->Unbind(load);
    if (other.path == this->path) return;
    if (other.path) other.path->refs++;
    this->DropPath();
    this->path = other.path;
}

void GfxObject::SetUserResource(const char* name)
{
    this->SetResource(name, true);
    this->userResource = true;
}

void GfxObject::SetNode(xRoot* node)
{
    x_assert(node);
    if (this->loadResource && this->refNode.isvalid()) {
        this->refNode.Get()->Release();
    }
    this->loadResource = false;
    this->userResource = false;
    this->refused = false;
    if (this->refNode.get_unsafe() != node) this->ResetRenderContext();
    this->refNode.Set(node);
    this->localBoxPending = true;
    this->worldBoxDirty = true;
}

bool GfxObject::LookupResource()
{
    xRoot* node = xKernelServer::Instance()->Lookup(this->GetResourceName().Get());
    this->refNode.Set(node);
    return 0 != node;
}

namespace {
// A level or saved game loads confined to its own subtree, and placing its
// structures binds their looks, which loads scene object files below
// "/resource". Those files are the game's own (named by the shipped
// templates), not part of the user's file: the confinement is lifted while
// one loads and stands again after it.
class LiftConfinement {
public:
    explicit LiftConfinement(xKernelServer* ks) : ks(ks)
    {
        while (ks->IsConfined()) {
            this->roots.emplace_back(ks->GetConfinementRoot());
            ks->PopConfinement();
        }
    }
    ~LiftConfinement()
    {
        // A shipped scene file that deleted the object being loaded is
        // broken data of the game's own: fatal, so that no line of the
        // user's file after it runs unconfined.
        for (auto it = this->roots.rbegin(); it != this->roots.rend(); ++it) {
            if (!it->isvalid()) x_error("GfxObject: a scene resource deleted the object being loaded!\n");
            ks->PushConfinement(it->get_unsafe());
        }
    }

private:
    xKernelServer* ks;
    std::deque<xRef<xRoot>> roots;
};
} // namespace

// A scene file that came with a level may be a script that does anything
// an unconfined script can: write files, create objects anywhere. It runs
// confined to the transform node it builds, like the level itself, and its
// header must name an object script reader and that class.
static xRoot* LoadUserFile(xKernelServer* ks, const char* path, const char* name)
{
    xPersistServer* ps = ks->GetPersistServer();
    char parser[128] = "";
    // A folder object keeps its script in "_main.x2".
    const std::string mainFile = std::string(path) + "/_main.x2";
    const bool read = ps->ReadHeaderTag(path, "parser", parser, sizeof(parser)) ||
                      ps->ReadHeaderTag(mainFile.c_str(), "parser", parser, sizeof(parser));
    if (!read || ((0 != strcmp(parser, "xtclserver")) && (0 != strcmp(parser, "xbinscriptserver")))) {
        x_printf("GfxObject: '%s' names no object script parser\n", path);
        return nullptr;
    }
    return ps->LoadConfined(path, name, parser, "xtransformnode");
}

bool GfxObject::LoadResource()
{
    xKernelServer* ks = xKernelServer::Instance();
    LiftConfinement lift(ks);
    xRoot* resources = ks->Lookup("/resource");
    if (!resources) resources = ks->New("xroot", "/resource");
    // Every object that loads owns its copy, and many buildings show the
    // same file: the first copy takes the file's name, the next ones the
    // name with a number, or the second building of a kind could not load.
    std::string path = this->GetResourceName().Get();
    size_t slash = path.find_last_of("/:");
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    stem = stem.substr(0, stem.find('.'));
    std::string name = stem;
    for (int n = 1; !name.empty() && resources->Find(name.c_str()); n++) name = stem + "_" + std::to_string(n);
    ks->PushCwd(resources);
    xRoot* node = nullptr;
    if (this->userResource) {
        node = LoadUserFile(ks, path.c_str(), name.empty() ? "resource" : name.c_str());
    } else {
        node = name.empty() ? ks->Load(path.c_str()) : ks->LoadAs(path.c_str(), name.c_str());
    }
    ks->PopCwd();
    this->refNode.Set(node);
    return 0 != node;
}

bool GfxObject::BindResource()
{
    if (!this->refNode.isvalid()) {
        if (!this->HasResource() || !SceneServerPresent()) {
            return false;
        }
        if (this->refused) return false;
        if (this->loadResource && this->userResource) {
            if (!this->LoadResource()) {
                this->refused = true;
                x_printf("GfxObject: resource file '%s' refused, it is not shown.\n", this->GetResourceName().Get());
                return false;
            }
        } else if (this->loadResource) {
            if (!this->LoadResource()) {
                x_error("Could not load resource file: '%s'!", this->GetResourceName().Get());
            }
        } else if (!this->LookupResource()) {
            x_error("Could not lookup gfx resource: '%s'!", this->GetResourceName().Get());
        }
    }
    if (this->localBoxPending) {
        // Copied once: owners that need a changed box bind anew. A node
        // that is no scene node has no box and counts as a point at the
        // object's origin.
        this->localBoxPending = false;
        xSceneNode* sceneNode = dynamic_cast<xSceneNode*>(this->refNode.get_unsafe());
        if (sceneNode) this->localBox = sceneNode->GetLocalBox();
        else this->localBox.Set(vector3(0.0f, 0.0f, 0.0f), vector3(0.0f, 0.0f, 0.0f));
        this->worldBoxDirty = true;
    }
    return true;
}

void GfxObject::SetPosition(const vector3& p)
{
    this->transform.SetPosition(p);
    this->worldBoxDirty = true;
}

void GfxObject::SetScale(const vector3& s)
{
    this->transform.SetScale(s);
    this->worldBoxDirty = true;
}

void GfxObject::SetRotation(const vector3& euler)
{
    this->transform.SetEuler(euler);
    this->worldBoxDirty = true;
}

void GfxObject::SetTime(double t)
{
    x_assert(t >= 0.0);
    this->time = t;
}

const bbox3& GfxObject::GetWorldBox()
{
    this->BindResource();
    if (this->worldBoxDirty) {
        this->worldBoxDirty = false;
        this->worldBox = this->localBox;
        if (0 == memcmp(&this->localBox.vmin, &this->localBox.vmax, sizeof(vector3))) {
            // A point (every look of a headless run): its eight corners
            // are one, and so is their image.
            const vector3 p = this->transform.GetMatrix().TransformPoint(this->localBox.vmin);
            this->worldBox.Set(p, p);
        } else {
            this->worldBox.Transform(this->transform.GetMatrix());
        }
    }
    return this->worldBox;
}

int GfxObject::FindOverride(const char* name) const
{
    for (int i = 0; i < this->overrides.Size(); i++) {
        if (this->overrides[i].name == name) return i;
    }
    return -1;
}

void GfxObject::SetShaderOverride(const char* name, const vector4& value)
{
    int i = this->FindOverride(name);
    if (i < 0) {
        Override o;
        o.name = name;
        o.value = value;
        this->overrides.Append(o);
        this->overridesChanged = true;
    } else if (!(this->overrides[i].value == value)) {
        this->overrides[i].value = value;
        this->overridesChanged = true;
    }
}

bool GfxObject::HasShaderOverride(const char* name) const
{
    return this->FindOverride(name) >= 0;
}

const vector4& GfxObject::GetShaderOverride(const char* name) const
{
    int i = this->FindOverride(name);
    x_assert2(i >= 0, name);
    return this->overrides[i].value;
}

void GfxObject::RemoveShaderOverride(const char* name)
{
    int i = this->FindOverride(name);
    if (i >= 0) {
        this->overrides.Erase(i);
        this->overridesChanged = true;
    }
}

float GfxObject::WindAngle(const matrix44& m, const vector3& w)
{
    float x = m.m[0][0] * w.x + m.m[0][1] * w.y + m.m[0][2] * w.z;
    float z = m.m[2][0] * w.x + m.m[2][1] * w.y + m.m[2][2] * w.z;
    float len = std::sqrt(x * x + z * z);
    if (len > 1e-7f) {
        x /= len;
        z /= len;
    }
    // asin is taken of values that rounding may push a hair beyond 1.
    x = X_MAX(-1.0f, X_MIN(1.0f, x));
    z = X_MAX(-1.0f, X_MIN(1.0f, z));
    float rho;
    if (x >= 0.0f && z >= 0.0f) rho = std::asin(x);
    else if (x < 0.0f && z >= 0.0f) rho = std::asin(z) + (float)(3 * X_PI / 2);
    else if (x < 0.0f) rho = std::asin(-x) + (float)X_PI;
    else rho = std::asin(-z) + (float)(X_PI / 2);
    return rho * 180.0f * (float)(1 / X_PI);
}

void GfxObject::Render()
{
    this->BindResource();
    this->PrepareRenderContext();
    xSceneNode* sceneNode = dynamic_cast<xSceneNode*>(this->refNode.get_unsafe());
    if (sceneNode && !this->renderContext->GetRootNode()) {
        this->renderContext->SetRootNode(sceneNode);
        sceneNode->RenderContextCreated(this->renderContext.get());
    }
    const matrix44& m = this->transform.GetMatrix();
    this->shaderTime = (float)this->time;
    this->shaderWind.Set(1.0f, 0.0f, 0.0f, 1.0f);
    this->shaderWindDirection = WindAngle(m, windDirection);
    this->SetVariable(this->timeHandle, this->shaderTime);
    this->SetVariable(this->windHandle, this->shaderWind);
    this->SetVariable(this->windDirectionHandle, this->shaderWindDirection);
    this->renderContext->SetTransform(m);

    // The context's table is rebuilt when the overrides changed, so that a
    // removed one stops overriding at once; owners set and remove the same
    // colours every frame, mostly to no effect.
    if (this->overridesChanged) this->UpdateContextOverrides();

    if (this->renderContext->GetRootNode() && xSceneServer::HasInstance()) {
        xSceneServer::Instance()->Attach(this->renderContext.get());
    }
    numRendered++;
}

void GfxObject::UpdateContextOverrides()
{
    this->overridesChanged = false;
    xShaderParams params;
    for (int i = 0; i < this->overrides.Size(); i++) {
        int p = xShaderState::StringToParam(this->overrides[i].name.Get());
        if (xShaderState::InvalidParameter == p) continue;
        const vector4& v = this->overrides[i].value;
        xShaderArg arg;
        arg.SetFloat4(xFloat4{v.x, v.y, v.z, v.w});
        params.SetArg(p, arg);
    }
    this->renderContext->GetShaderOverrides() = params;
}
