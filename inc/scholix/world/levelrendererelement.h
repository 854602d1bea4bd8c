#ifndef SCHOLIX_LEVELRENDERERELEMENT_H
#define SCHOLIX_LEVELRENDERERELEMENT_H
//------------------------------------------------------------------------------
//  LevelRendererElement: the level renderer's entry for one structure or
//  one piece of the ground model. Its owner sets exactly one of the two
//  before adding it, and removes it from the tree before it dies.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "util/xquadtree.h"

class Structure;
class GfxObject;

class LevelRendererElement : public xQuadTree::Element {
public:
    LevelRendererElement() : terrainTile(0), heldSlot(0) {}
    virtual ~LevelRendererElement();

    // Draws the structure or the ground piece unless its own box lies
    // outside the view (tested only when the node is clipped).
    virtual void OnVisit(const matrix44& viewProjection, int clipStatus);
    // Draws the element's box in the colour of its clip status.
    virtual void OnRenderDebug(const matrix44& viewProjection, int clipStatus);

    void SetStructure(Structure* s);
    Structure* GetStructure() const;
    bool HasStructure() const { return this->refStructure.isvalid(); }
    void SetTerrainTile(GfxObject* tile) { this->terrainTile = tile; }
    GfxObject* GetTerrainTile() const { return this->terrainTile; }

    // The world box of what the element draws.
    const bbox3& GetWorldBox();

private:
    friend class LevelRenderer;
    xRef<xRoot> refStructure;
    GfxObject* terrainTile;
    // 1 + the element's place in the renderer's list of held updates, or 0.
    int heldSlot;
};

#endif
