//------------------------------------------------------------------------------
//  LevelRendererElement
//------------------------------------------------------------------------------
#include "scholix/world/levelrendererelement.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gametime.h"
#include "gameutil/gfxobject.h"

// Links a quad tree entry to what it draws, either a terrain tile or a structure, and the tile
// wins when both are set. The tree calls OnVisit for elements whose node is not wholly outside the
// view. For a partly clipped node, the element's own box is tested again, and only visible
// elements are rendered. OnRenderDebug draws the same box, coloured by that clip state.
LevelRendererElement::~LevelRendererElement()
{
    this->refStructure.Invalidate();
}

void LevelRendererElement::SetStructure(Structure* s)
{
    this->refStructure.Set(s);
}

Structure* LevelRendererElement::GetStructure() const
{
    return static_cast<Structure*>(this->refStructure.Get());
}

const bbox3& LevelRendererElement::GetWorldBox()
{
    x_assert(this->refStructure.isvalid() || this->terrainTile);
    // A tile is preferred over a structure when both are set.
    if (this->terrainTile) return this->terrainTile->GetWorldBox();
    return this->GetStructure()->GetCurrentVisual().GetWorldBox();
}

void LevelRendererElement::OnVisit(const matrix44& viewProjection, int clipStatus)
{
    x_assert(this->refStructure.isvalid() || this->terrainTile);
    x_assert(clipStatus != bbox3::Outside);
    // A clipped node only means the node box straddles the view, so the element's own box is
    // tested and skipped when fully outside; elements of inside nodes render without this test.
    if (bbox3::Clipped == clipStatus && bbox3::Outside == this->GetWorldBox().GetClipStatus(viewProjection)) {
        return;
    }
    if (this->terrainTile) {
        // The tile gets the current system time before each draw.
        this->terrainTile->SetTime(GameTime::Instance()->GetSystemTime());
        this->terrainTile->Render();
    } else {
        this->GetStructure()->Render();
    }
}

void LevelRendererElement::OnRenderDebug(const matrix44& viewProjection, int clipStatus)
{
    x_assert(this->refStructure.isvalid() || this->terrainTile);
    x_assert(clipStatus != bbox3::Outside);
    const bbox3& box = this->GetWorldBox();
    // Red marks elements of nodes wholly inside the view; for clipped nodes, blue marks an own box
    // fully inside and yellow one that straddles the view.
    vector4 color(1.0f, 0.0f, 0.0f, 0.5f);
    if (bbox3::Clipped == clipStatus) {
        int own = box.GetClipStatus(viewProjection);
        if (bbox3::Outside == own) return;
        if (bbox3::Inside == own) color.Set(0.0f, 0.0f, 1.0f, 0.5f);
        else color.Set(1.0f, 1.0f, 0.0f, 0.5f);
    }
    if (xShapeDrawer* drawer = xShapeDrawer::Current()) {
        drawer->DrawShape(xShapeDrawer::Box, box.GetBoxTransform(), color);
    }
}
