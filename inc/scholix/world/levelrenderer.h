#ifndef SCHOLIX_LEVELRENDERER_H
#define SCHOLIX_LEVELRENDERER_H
//------------------------------------------------------------------------------
//  LevelRenderer (class "levelrenderer", one instance, a child of the
//  infrastructure): keeps every ground piece and every structure of the
//  level as an element of a quadtree of depth 5 over the terrain's extent
//  (y from -25 to 50), filed by world box, so that drawing skips whole
//  regions outside the view. Structures add, move and remove their own
//  element by the box of their current visual.
//
//  Each frame the renderer visits the tree with a view-projection matrix:
//  every element of a node that is not outside the view draws itself (a
//  ground piece, or a structure's Render), and while the debug flag is set
//  the boxes of the nodes and elements are drawn too. The frame's matrix
//  is the graphics server's view-projection, which the scene server's
//  BeginScene sets from the camera; runs without a graphics server (the
//  economy's tests) hand a matrix over instead.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xquadtree.h"

#include <vector>

class Structure;
class LevelRendererElement;

class LevelRenderer : public xRoot {
public:
    static const int TreeDepth = 5;

    LevelRenderer();
    virtual ~LevelRenderer();
    static LevelRenderer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Builds the tree over the terrain's extent.
    void Open();
    bool IsOpen() const { return this->isOpen; }

    void AddElement(LevelRendererElement* elm, const bbox3& box);
    void AddStructure(Structure* structure);
    void UpdateStructure(Structure* structure);
    void RemoveStructure(Structure* structure);

    // While a load builds the town, structures move and change their look
    // several times each: between HoldUpdates and ReleaseUpdates the boxes
    // of the structures added or updated are filed once, at the release,
    // from their final looks, in the order of their last change (so each
    // node lists its elements as the updates one by one would have).
    void HoldUpdates();
    void ReleaseUpdates();
    bool IsHoldingUpdates() const { return this->holding; }

    // Draws the elements inside the graphics server's view.
    void Render();
    // While the debug flag is set: the boxes in the graphics server's view,
    // drawn between the scene's RenderScene and PresentScene.
    void RenderDebug();
    // The same against a given matrix (runs without a graphics server).
    void Render(const matrix44& viewProjection);
    // Draws with the current shape drawer (nothing when there is none).
    void RenderDebug(const matrix44& viewProjection);

    void ToggleDebug() { this->showDebug = !this->showDebug; }
    bool GetShowDebug() const { return this->showDebug; }

    xQuadTree& GetQuadTree() { return this->quadTree; }

private:
    static LevelRenderer* Singleton;

    // Marks the element as changed last among the held ones.
    void Hold(LevelRendererElement& elm);
    void Unhold(LevelRendererElement& elm);

    xQuadTree quadTree;
    std::vector<LevelRendererElement*> held;
    bool holding;
    bool isOpen;
    bool showDebug;
};

#endif
