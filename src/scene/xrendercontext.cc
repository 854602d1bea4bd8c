//------------------------------------------------------------------------------
//  xRenderContext: copying and the per-node local variables.
//------------------------------------------------------------------------------
#include "scene/xrendercontext.h"
#include "scene/xscenenode.h"

xRenderContext::xRenderContext() : frameId(NeverEvaluated) {}

// frameId is given a value before the assignment runs. operator= then overwrites it with rhs's id,
// and the new context starts with no local variables, because assignment clears them.
xRenderContext::xRenderContext(const xRenderContext& rhs) : frameId(NeverEvaluated)
{
    *this = rhs;
}

xRenderContext& xRenderContext::operator=(const xRenderContext& rhs)
{
    // Self-assignment returns at once; going on would clear this context's own local variables.
    if (this == &rhs) return *this;
    this->varContext.Copy(rhs.varContext);
    this->frameId = rhs.frameId;
    this->transform = rhs.transform;
    this->rootNode = rhs.rootNode;
    this->shaderOverrides = rhs.shaderOverrides;
    // Local variables are not copied, since each record owns its object alone. The target
    // therefore ends with none, and nodes must add their own.
    this->ClearLocalVars();
    return *this;
}

xRenderContext::~xRenderContext()
{
    this->ClearLocalVars();
    this->rootNode.Invalidate();
}

void xRenderContext::SetRootNode(xSceneNode* node)
{
    x_assert(node);
    this->rootNode.Set(node);
}

xSceneNode* xRenderContext::GetRootNode() const
{
    return static_cast<xSceneNode*>(this->rootNode.get_unsafe());
}

// Takes ownership of object and returns a slot index. The index stays usable until the owner's
// ReleaseLocalVars or the context's clearing; records are heap-held, so a push_back never moves
// one that Record handed out.
int xRenderContext::AddLocalVar(xSceneNode* owner, const xVariable& var, xLocalObject* object)
{
    x_assert(owner);
    // A slot freed by a dead or departed node is reused, so that contexts
    // of long-lived objects do not grow with every node that came and went.
    int index = -1;
    for (int i = 0; i < (int)this->localVars.size(); i++) {
        if (!this->localVars[i]->owner.isvalid()) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        this->localVars.push_back(std::make_unique<LocalVar>());
        index = (int)this->localVars.size() - 1;
    }
    LocalVar& rec = *this->localVars[index];
    // A reused slot may still hold an object, and it is freed here before the new one is stored.
    rec.object.reset(object);
    rec.var = var;
    rec.owner.Set(owner);
    return index;
}

int xRenderContext::FindLocalVar(const xSceneNode* owner) const
{
    if (!owner) return -1;
    for (int i = 0; i < (int)this->localVars.size(); i++) {
        // The first match wins, so a node that added several records only ever finds its lowest
        // index.
        if (this->localVars[i]->owner.GetRoot() == owner) return i;
    }
    return -1;
}

const xRenderContext::LocalVar& xRenderContext::Record(int index) const
{
    x_assert(index >= 0 && index < (int)this->localVars.size());
    const LocalVar& rec = *this->localVars[index];
    // Asserts that the index is in range and that its owner is still live; a released slot trips
    // this check.
    x_assert2(rec.owner.isvalid(), "live local variable");
    return rec;
}

xVariable& xRenderContext::GetLocalVar(int index)
{
    return const_cast<LocalVar&>(this->Record(index)).var;
}

xLocalObject* xRenderContext::GetLocalObject(int index) const
{
    return this->Record(index).object.get();
}

void xRenderContext::ReleaseLocalVars(const xSceneNode* owner)
{
    for (auto& rec : this->localVars) {
        // A null owner matches nothing. Slots are invalidated rather than erased, so the indices
        // of the other records stay the same.
        if (owner && rec->owner.GetRoot() == owner) {
            rec->owner.Invalidate();
            rec->object.reset();
        }
    }
}

void xRenderContext::ClearLocalVars()
{
    // Each object is freed here once: records are never shared.
    this->localVars.clear();
}
