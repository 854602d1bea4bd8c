//------------------------------------------------------------------------------
//  LevelRenderer
//------------------------------------------------------------------------------
#include "scholix/world/levelrenderer.h"
#include "scholix/world/levelrendererelement.h"
#include "scholix/buildings/structure.h"
#include "scholix/world/terrain.h"
#include "kernel/xkernelserver.h"
#include "gameutil/gfxobject.h"
#include "gfx2/xgfxserver2.h"

// Keeps every level visual in a quad tree that spans the terrain, and draws the elements the
// view-projection reaches. Between HoldUpdates and ReleaseUpdates, added structures wait at the
// tree root and their updates are queued in held. Each queued element keeps its 1-based queue slot
// in heldSlot so it can leave the queue in constant time. ReleaseUpdates then places them by their
// real world boxes. Open needs the terrain and must run before Render, and only one instance may
// exist.
X_IMPLEMENT_SINGLETON_CLASS(LevelRenderer, "xroot");

LevelRenderer* LevelRenderer::Singleton = 0;

LevelRenderer::LevelRenderer() : holding(false), isOpen(false), showDebug(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

LevelRenderer::~LevelRenderer()
{
    x_assert(Singleton);
    Singleton = 0;
    this->isOpen = false;
    // A load that failed while holding leaves its structures to die after us.
    for (LevelRendererElement* elm : this->held) {
        // Slots are zeroed so these elements no longer point into the vector being destroyed.
        if (elm) elm->heldSlot = 0;
    }
}

LevelRenderer* LevelRenderer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void LevelRenderer::Open()
{
    x_assert(!this->IsOpen());
    Terrain* terrain = Terrain::Instance();
    // The tree covers the whole terrain centred on the origin, from -25 to 50 in height; 64 tiles
    // of width 2, for example, give x from -64 to 64.
    float w = terrain->GetWidth() * terrain->GetTileWidth();
    float d = terrain->GetHeight() * terrain->GetTileHeight();
    bbox3 box;
    box.Set(vector3(-w / 2.0f, -25.0f, -d / 2.0f), vector3(w / 2.0f, 50.0f, d / 2.0f));
    this->quadTree.Initialize(TreeDepth, box);
    this->isOpen = true;
}

void LevelRenderer::AddElement(LevelRendererElement* elm, const bbox3& box)
{
    x_assert(elm);
    this->quadTree.InsertElement(elm, box);
}

void LevelRenderer::AddStructure(Structure* structure)
{
    x_assert(structure);
    LevelRendererElement& elm = structure->GetLevelRendererElement();
    // While holding, the element is parked at the root instead of placed by its world box, and it
    // is placed properly on release.
    if (this->holding) {
        this->quadTree.InsertElementAtRoot(&elm);
        this->Hold(elm);
        return;
    }
    this->quadTree.InsertElement(&elm, structure->GetCurrentVisual().GetWorldBox());
}

void LevelRenderer::UpdateStructure(Structure* structure)
{
    x_assert(structure);
    LevelRendererElement& elm = structure->GetLevelRendererElement();
    if (this->holding) {
        this->Hold(elm);
        return;
    }
    this->quadTree.UpdateElement(&elm, structure->GetCurrentVisual().GetWorldBox());
}

void LevelRenderer::RemoveStructure(Structure* structure)
{
    x_assert(structure);
    // Unholding first drops the element from the pending queue, so a later release never updates a
    // removed structure.
    this->Unhold(structure->GetLevelRendererElement());
    this->quadTree.RemoveElement(&structure->GetLevelRendererElement());
}

void LevelRenderer::Hold(LevelRendererElement& elm)
{
    // Unholding first prevents duplicate entries: a structure updated twice while holding is
    // queued once, at the later slot, and its earlier slot is set to null.
    this->Unhold(elm);
    this->held.push_back(&elm);
    // heldSlot is 1-based so that 0 means not held; the first element stored gets slot 1 at
    // held[0].
    elm.heldSlot = (int)this->held.size();
}

void LevelRenderer::Unhold(LevelRendererElement& elm)
{
    if (elm.heldSlot > 0) {
        x_assert(this->held[elm.heldSlot - 1] == &elm);
        this->held[elm.heldSlot - 1] = nullptr;
        elm.heldSlot = 0;
    }
}

void LevelRenderer::HoldUpdates()
{
    this->holding = true;
}

void LevelRenderer::ReleaseUpdates()
{
    // A release without a prior hold does nothing.
    if (!this->holding) return;
    // holding is cleared before the loop, so UpdateStructure places the elements in the tree
    // instead of queuing them again.
    this->holding = false;
    std::vector<LevelRendererElement*> elements;
    // Swapping leaves held empty, and the old entries are walked from the local copy.
    elements.swap(this->held);
    GfxObject::BindBatch batch;
    for (LevelRendererElement* elm : elements) {
        // Null entries are slots freed by Unhold.
        if (!elm) continue;
        elm->heldSlot = 0;
        this->UpdateStructure(elm->GetStructure());
    }
}

void LevelRenderer::Render()
{
    this->Render(xGfxServer2::Instance()->GetTransform(xGfxServer2::ViewProjection));
}

void LevelRenderer::RenderDebug()
{
    if (!this->showDebug) return;
    this->RenderDebug(xGfxServer2::Instance()->GetTransform(xGfxServer2::ViewProjection));
}

void LevelRenderer::Render(const matrix44& viewProjection)
{
    x_assert(this->IsOpen());
    this->quadTree.Visit(viewProjection);
}

void LevelRenderer::RenderDebug(const matrix44& viewProjection)
{
    // Nothing is drawn unless debug is on, the renderer is open and a shape drawer is current.
    if (this->showDebug && this->isOpen && xShapeDrawer::Current()) {
        this->quadTree.RenderDebug(viewProjection);
    }
}
