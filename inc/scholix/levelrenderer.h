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
//  The quadtree's visits and the debug boxes are drawn with the graphics
//  server's view; this version files the elements and keeps the debug flag.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xquadtree.h"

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

    void ToggleDebug() { this->showDebug = !this->showDebug; }
    bool GetShowDebug() const { return this->showDebug; }

    xQuadTree& GetQuadTree() { return this->quadTree; }

private:
    static LevelRenderer* Singleton;

    xQuadTree quadTree;
    bool isOpen;
    bool showDebug;
};

#endif
