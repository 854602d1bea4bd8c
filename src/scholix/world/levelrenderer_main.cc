//------------------------------------------------------------------------------
//  LevelRenderer
//------------------------------------------------------------------------------
#include "scholix/world/levelrenderer.h"
#include "scholix/world/levelrendererelement.h"
#include "scholix/buildings/structure.h"
#include "scholix/world/terrain.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"

X_IMPLEMENT_SINGLETON_CLASS(LevelRenderer, "xroot");

LevelRenderer* LevelRenderer::Singleton = 0;

LevelRenderer::LevelRenderer() : isOpen(false), showDebug(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

LevelRenderer::~LevelRenderer()
{
    x_assert(Singleton);
    Singleton = 0;
    this->isOpen = false;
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
    this->quadTree.InsertElement(&elm, structure->GetCurrentVisual().GetWorldBox());
}

void LevelRenderer::UpdateStructure(Structure* structure)
{
    x_assert(structure);
    LevelRendererElement& elm = structure->GetLevelRendererElement();
    this->quadTree.UpdateElement(&elm, structure->GetCurrentVisual().GetWorldBox());
}

void LevelRenderer::RemoveStructure(Structure* structure)
{
    x_assert(structure);
    this->quadTree.RemoveElement(&structure->GetLevelRendererElement());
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
    if (this->showDebug && this->isOpen && xShapeDrawer::Current()) {
        this->quadTree.RenderDebug(viewProjection);
    }
}
