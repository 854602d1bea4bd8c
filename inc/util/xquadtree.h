#ifndef X_QUADTREE_H
#define X_QUADTREE_H
//------------------------------------------------------------------------------
//  xQuadTree: a complete quadtree of fixed depth over an axis-aligned box,
//  split in x and z only (y is never split). Each element sits in the
//  smallest node whose box contains the element's box; a visit walks the
//  tree against a view-projection matrix, skips subtrees outside the view
//  and hands every element of the visible nodes to its own callback with
//  the clip status of its node.
//
//  The tree box must be centred on the origin in x and z: node positions
//  are computed from half the tree's width and length, not from its minimum
//  corner. Any y range is allowed.
//
//  All nodes live in one array, level by level (level 0 first) and within a
//  level row by row. Inserting, moving and removing elements only relinks
//  list nodes and never allocates.
//
//  xShapeDrawer: the few shape drawing calls the debug rendering needs. The
//  graphics server implements it and makes itself the current drawer while
//  it is open; tests record the calls.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xnode.h"
#include "util/xlist.h"
#include "util/xfixedarray.h"
#include "mathlib/vector.h"
#include "mathlib/matrix.h"
#include "mathlib/bbox.h"

//------------------------------------------------------------------------------
class xShapeDrawer {
public:
    enum ShapeType {
        Box = 0,  // the cube of edge 1 centred at the origin
    };

    virtual ~xShapeDrawer() {}
    virtual void BeginShapes() = 0;
    // Draws a shape of the type placed by the model matrix in the colour.
    virtual void DrawShape(int shapeType, const matrix44& model, const vector4& color) = 0;
    virtual void EndShapes() = 0;

    // The drawer that xQuadTree::RenderDebug uses when none is given; null
    // while nobody draws.
    static xShapeDrawer* Current() { return current; }
    static void SetCurrent(xShapeDrawer* drawer) { current = drawer; }

private:
    static xShapeDrawer* current;
};

//------------------------------------------------------------------------------
class xQuadTree {
public:
    class Node;

    // The base of every element kept in the tree. An element must be
    // removed from the tree before it dies.
    class Element : public xNode {
    public:
        Element() : node(0) { this->SetPtr(this); }
        // The node base asserts "!this->succ": the element is still linked.
        virtual ~Element() {}
        // Called by xQuadTree::Visit for each element of a node that is not
        // outside the view, with the node's clip status (bbox3::Inside or
        // bbox3::Clipped).
        virtual void OnVisit(const matrix44& viewProjection, int clipStatus);
        // Called by xQuadTree::RenderDebug in the same way.
        virtual void OnRenderDebug(const matrix44& viewProjection, int clipStatus);

        // The node that holds the element, or null when it is not in a tree.
        Node* GetNode() const { return this->node; }

    private:
        friend class xQuadTree;
        friend class Node;
        Node* node;
    };

    class Node {
    public:
        Node();
        // Unlinks the elements it still holds.
        ~Node();

        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        // Sets up the node and, below the deepest level, its four children.
        void Initialize(xQuadTree* tree, signed char level, short col, short row);
        // Appends the element to the node's list.
        void AddElement(Element* elm);
        // Unlinks an element of this node.
        void RemoveElement(Element* elm);
        // The smallest node of this subtree that contains the box, or null
        // when this node does not contain it.
        Node* FindContainmentNode(const bbox3& box);
        // Pre-order walk: the node's elements, then the children. The
        // status is never bbox3::Outside.
        void Visit(const matrix44& viewProjection, int clipStatus);
        void RenderDebug(xShapeDrawer* drawer, const matrix44& viewProjection, int clipStatus);

        signed char Level() const { return this->level; }
        short Col() const { return this->col; }
        short Row() const { return this->row; }
        const bbox3& GetBox() const { return this->box; }
        // Child i (0..3) has column 2 * col + (i & 1) and row
        // 2 * row + ((i >> 1) & 1); null at the deepest level.
        Node* GetChild(int i) const
        {
            x_assert((i >= 0) && (i < 4));
            return this->children[i];
        }
        bool IsLeaf() const { return 0 == this->children[0]; }
        // The elements of this node, in insertion order.
        const xList& GetElementList() const { return this->elementList; }
        int GetNumElements() const;

    private:
        xQuadTree* tree;
        Node* children[4];
        signed char level;
        short col;
        short row;
        bbox3 box;
        xList elementList;
    };

    // The deepest tree Initialize accepts (5.6 million nodes); deeper trees
    // would overflow the index arithmetic long before memory runs out.
    static const int MaxDepth = 12;

    // Depth 0, empty box, no nodes.
    xQuadTree();
    ~xQuadTree();

    xQuadTree(const xQuadTree&) = delete;
    xQuadTree& operator=(const xQuadTree&) = delete;

    // Builds a complete tree of the depth (1 = just the root) over the box.
    void Initialize(uchar depth, const bbox3& box);
    // Links the element into the smallest node that contains the box, or
    // into the root when even the root does not.
    void InsertElement(Element* elm, const bbox3& box);
    // Links the element into the root, whatever its box (a place to keep it
    // until its box is known).
    void InsertElementAtRoot(Element* elm);
    void RemoveElement(Element* elm);
    // Removes the element and inserts it again with the new box, so it ends
    // up at the end of its (new) node's list.
    void UpdateElement(Element* elm, const bbox3& newBox);
    // Calls Element::OnVisit for every element of every node that is not
    // outside the view.
    void Visit(const matrix44& viewProjection);
    // Between the drawer's BeginShapes and EndShapes: walks the tree like
    // Visit, calls Element::OnRenderDebug, and draws the box of every
    // visible leaf, red (1, 0, 0, 0.2) when the leaf is inside the view and
    // yellow (1, 1, 0, 0.2) when it is clipped. The first form draws with
    // the current drawer.
    void RenderDebug(const matrix44& viewProjection);
    void RenderDebug(const matrix44& viewProjection, xShapeDrawer* drawer);

    // (4^level - 1) / 3 + row * 2^level + col.
    int NodeIndex(int level, int col, int row) const;

    int GetDepth() const { return this->treeDepth; }
    const bbox3& GetBox() const { return this->treeBox; }
    const vector3& GetBaseNodeSize() const { return this->baseNodeSize; }
    int GetNumNodes() const { return this->nodeArray.Size(); }
    Node* GetNode(int index) { return &this->nodeArray[index]; }
    Node* GetRoot() { return &this->nodeArray[0]; }

private:
    friend class Node;

    uchar treeDepth;
    bbox3 treeBox;
    vector3 baseNodeSize;
    xFixedArray<Node> nodeArray;
};

#endif
