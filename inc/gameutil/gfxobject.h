#ifndef GAMEUTIL_GFXOBJECT_H
#define GAMEUTIL_GFXOBJECT_H
//------------------------------------------------------------------------------
//  GfxObject: the picture of a world object (a structure's look, the
//  terrain's model and markers, the environment's light). It names a scene
//  resource by path, either looked up as an existing object or loaded from
//  an object file below "/resource", and keeps its own transform, object
//  time, bounding boxes and shader parameter overrides.
//
//  Not an object of the hierarchy: owners embed it by value.
//
//  A render hands the bound node to the scene server through the object's
//  own render context, which carries the object matrix, the shader
//  overrides and the variables "time", "wind", "windDirection" and
//  "sunDirection" (the last is declared for the shaders and never written
//  here). Without a scene server nothing is bound, so the local box stays
//  zero and the world box is the object's position; without a variable
//  server the context holds no variables and a render writes none.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "mathlib/bbox.h"
#include "mathlib/transform44.h"
#include "mathlib/vector.h"
#include "scene/xrendercontext.h"
#include "variable/xvariable.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include <memory>

class GfxObject {
public:
    GfxObject();
    ~GfxObject();
    // A copy takes the resource name, the transform, the time and the
    // overrides but no bound node and no render context state: it binds on
    // its own on next use, so no two objects share a node that one of them
    // loaded, nor a node's per-context records.
    GfxObject(const GfxObject& other);
    GfxObject& operator=(const GfxObject& other);

    // Copies the name; `load` says whether it names an object file to load
    // below "/resource" (true) or an existing object to look up (false).
    // The object binds again on next use and its boxes are recomputed.
    void SetResource(const char* name, bool load);
    // SetResource with the other object's name, which both then share
    // until one of them is given another: a town's pieces take their
    // template's names without a copy each.
    void ShareResource(const GfxObject& other, bool load);
    // SetResource of an object file that came with a level or a saved game
    // (the level overlay): it loads confined to the transform node it
    // builds, as a level does, and one that is missing or refused is
    // logged once and drawn as nothing instead of ending the program.
    void SetUserResource(const char* name);
    bool IsUserResource() const { return this->userResource; }
    // A user resource that failed to load; it is not tried again until a
    // new name is set.
    bool IsRefused() const { return this->refused; }
    const xString& GetResourceName() const { return this->path ? this->path->text : NoPath; }
    bool HasResource() const { return this->path && !this->path->text.IsEmpty(); }
    bool GetLoadResource() const { return this->loadResource; }

    // Binds a node directly (the terrain's ground pieces).
    void SetNode(xRoot* node);
    bool HasNode() const { return this->refNode.isvalid(); }
    xRoot* GetNode() const { return this->refNode.get_unsafe(); }

    // Finds or loads the node on first use. Headless (no scene server)
    // nothing is bound and the result is false; with one, a resource that
    // can be neither found nor loaded is fatal, except a user resource,
    // which is refused (false).
    bool BindResource();
    // While one stands, binds look for the scene server once, not each
    // time: for owners that bind a whole town's looks in one go, during
    // which no scene server comes or goes. Scopes may nest.
    class BindBatch {
    public:
        BindBatch();
        ~BindBatch();
        BindBatch(const BindBatch&) = delete;
        BindBatch& operator=(const BindBatch&) = delete;
    };
    bool LookupResource();
    bool LoadResource();

    void SetPosition(const vector3& p);
    const vector3& GetPosition() const { return this->transform.GetPosition(); }
    // Euler angles in radians.
    void SetRotation(const vector3& euler);
    const vector3& GetRotation() const { return this->transform.GetEuler(); }
    void SetScale(const vector3& s);
    const vector3& GetScale() const { return this->transform.GetScale(); }
    // Owners that change the transform themselves call SetWorldBoxDirty.
    transform44& GetTransform() { return this->transform; }
    void SetWorldBoxDirty() { this->worldBoxDirty = true; }

    void SetTime(double t);
    double GetTime() const { return this->time; }

    const bbox3& GetLocalBox() const { return this->localBox; }
    // Binds, then the local box transformed by the object matrix.
    const bbox3& GetWorldBox();

    // Shader parameter overrides by name ("MatDiffuse", "MatAmbient"):
    // setting one that exists overwrites it.
    void SetShaderOverride(const char* name, const vector4& value);
    bool HasShaderOverride(const char* name) const;
    const vector4& GetShaderOverride(const char* name) const;
    // Removing one that is not set does nothing.
    void RemoveShaderOverride(const char* name);
    int GetNumShaderOverrides() const { return this->overrides.Size(); }

    // Binds, writes the frame's values into the render context (time,
    // wind, the wind's direction by SetWind, the object matrix, the
    // overrides) and attaches it to the scene server's frame when one
    // exists and the bound node is a scene node. Counts the object as
    // rendered.
    void Render();
    // Prepares the context (its variables) on first use.
    xRenderContext& GetRenderContext()
    {
        this->PrepareRenderContext();
        return *this->renderContext;
    }
    float GetShaderTime() const { return this->shaderTime; }
    const vector4& GetShaderWind() const { return this->shaderWind; }
    // The wind's horizontal angle in the object's frame, in degrees.
    float GetShaderWindDirection() const { return this->shaderWindDirection; }

    // Objects rendered since the count was last reset (each frame).
    static int GetNumRendered() { return numRendered; }
    static void ResetNumRendered() { numRendered = 0; }

    // The world's wind direction that objects sway with. The environment
    // sets it when it opens and before the objects render each frame, and
    // puts back the still air along +z when it closes; the graphics
    // objects do not know the environment themselves.
    static void SetWind(const vector3& direction) { windDirection = direction; }
    static const vector3& GetWind() { return windDirection; }

    // The wind direction in degrees for the wind w seen through the 3x3
    // block of the object matrix.
    static float WindAngle(const matrix44& m, const vector3& w);

private:

    struct Override {
        xString name;
        vector4 value;
    };
    // A resource name held by the objects that were given it, counted.
    struct SharedPath {
        explicit SharedPath(const char* name) : refs(1), text(name) {}
        int refs;
        xString text;
    };
    static const xString NoPath;
    // Lets go of the name; the last holder frees it.
    void DropPath();
    // The bound node, context and boxes forgotten before a new name.
    void Unbind(bool load);
    int FindOverride(const char* name) const;
    // Drops the context's state: the next use prepares a fresh one.
    void ResetRenderContext();
    // A context that is not prepared yet gets the four variables at zero
    // (none without a variable server). A town builds hundreds of
    // thousands of these objects and draws only those in view, so the
    // context is made and its variables are looked up and added at the
    // first use, not at birth; once made it stays at its address.
    void PrepareRenderContext()
    {
        if (!this->contextPrepared) this->AddContextVariables();
    }
    void AddContextVariables();
    void SetVariable(xVariable::Handle h, float value);
    void SetVariable(xVariable::Handle h, const vector4& value);
    void UpdateContextOverrides();

    static int numRendered;
    static vector3 windDirection;
    // Whether a scene server stands (asked once per outermost batch).
    static bool SceneServerPresent();
    static int batchDepth;
    static int batchSceneServer;

    SharedPath* path;
    xRef<xRoot> refNode;
    std::unique_ptr<xRenderContext> renderContext;
    // Whether the context holds its variables (and may hold a root node).
    bool contextPrepared;
    transform44 transform;
    bool loadResource;
    bool userResource;
    bool refused;
    xVariable::Handle timeHandle;
    xVariable::Handle windHandle;
    xVariable::Handle windDirectionHandle;
    xVariable::Handle sunDirectionHandle;
    double time;
    bbox3 localBox;
    bbox3 worldBox;
    bool localBoxPending;
    bool worldBoxDirty;
    xArray<Override> overrides;
    bool overridesChanged;
    float shaderTime;
    vector4 shaderWind;
    float shaderWindDirection;
};

#endif
