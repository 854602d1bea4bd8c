#ifndef X_RENDERCONTEXT_H
#define X_RENDERCONTEXT_H
//------------------------------------------------------------------------------
//  xRenderContext: what one instance of a scene carries into a frame: its
//  variables (time, wind, ...), the frame it was last attached in, its
//  place in the world, the root node it renders, shader parameters that
//  override the materials' own, and the per-instance state of its nodes.
//
//  Per-instance state is a list of local variables, each recorded with the
//  node that owns it. A node finds its record by asking for itself, never
//  by a remembered index: contexts meet their nodes in different orders,
//  and a node may render in a context it was never introduced to (it then
//  makes its record on the spot). The owner is held by a reference that the
//  node clears when it dies, so a dead node's record matches nobody.
//
//  A record may own an object (an emitter, a character). The context frees
//  it exactly once: when the owning node lets go of the context
//  (RenderContextDestroyed), or when the context dies. A copy of a context
//  therefore takes no local variables: two contexts sharing one object
//  would drive it twice and free it twice. The copy's nodes make their own
//  records at its first render.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "mathlib/matrix.h"
#include "variable/xvariablecontext.h"
#include "resource/xshaderstate.h"
#include <cstdint>
#include <memory>
#include <vector>

class xSceneNode;

// An object a local variable owns; the context deletes it.
class xLocalObject {
public:
    virtual ~xLocalObject() {}
};

class xRenderContext {
public:
    // A context that no scene server has attached yet.
    static constexpr uint32_t NeverEvaluated = 0xFFFFFFFF;

    xRenderContext();
    xRenderContext(const xRenderContext& rhs);
    // Takes every field but the local variables; the target's own local
    // variables (and their objects) are freed.
    xRenderContext& operator=(const xRenderContext& rhs);
    ~xRenderContext();

    void SetRootNode(xSceneNode* node);
    xSceneNode* GetRootNode() const;
    void SetTransform(const matrix44& m) { this->transform = m; }
    const matrix44& GetTransform() const { return this->transform; }
    xVariableContext& GetVariableContext() { return this->varContext; }
    const xVariableContext& GetVariableContext() const { return this->varContext; }
    void SetFrameId(uint32_t id) { this->frameId = id; }
    uint32_t GetFrameId() const { return this->frameId; }
    xShaderParams& GetShaderOverrides() { return this->shaderOverrides; }
    const xShaderParams& GetShaderOverrides() const { return this->shaderOverrides; }

    // Adds a record owned by `owner` (which must be given) and returns its
    // index; the context takes `object` (may be null).
    int AddLocalVar(xSceneNode* owner, const xVariable& var, xLocalObject* object = nullptr);
    // The index of the first record of the node, or -1.
    int FindLocalVar(const xSceneNode* owner) const;
    // The index must name a live record.
    xVariable& GetLocalVar(int index);
    xLocalObject* GetLocalObject(int index) const;
    // Frees the node's records and their objects.
    void ReleaseLocalVars(const xSceneNode* owner);
    // Records, dead ones included (their slots are reused).
    int GetNumLocalVars() const { return (int)this->localVars.size(); }

private:
    struct LocalVar {
        xRef<xRoot> owner;
        xVariable var;
        std::unique_ptr<xLocalObject> object;
    };
    void ClearLocalVars();
    const LocalVar& Record(int index) const;

    xVariableContext varContext;
    uint32_t frameId;
    matrix44 transform;
    xRef<xRoot> rootNode;
    xShaderParams shaderOverrides;
    // Records are held by pointer: the owner reference links itself into
    // the node and must not move.
    std::vector<std::unique_ptr<LocalVar>> localVars;
};

#endif
