//------------------------------------------------------------------------------
//  xQuadTree, its nodes and elements.
//------------------------------------------------------------------------------
#include "util/xquadtree.h"

// Starts null; RenderDebug without a drawer uses this and asserts it is set.
xShapeDrawer* xShapeDrawer::current = 0;

//------------------------------------------------------------------------------
//  Element
//------------------------------------------------------------------------------
void xQuadTree::Element::OnVisit(const matrix44& /*viewProjection*/, int /*clipStatus*/)
{
}

// Elements that draw no debug shapes keep this empty default, as they do with OnVisit.
void xQuadTree::Element::OnRenderDebug(const matrix44& /*viewProjection*/, int /*clipStatus*/)
{
}

//------------------------------------------------------------------------------
//  Node
//------------------------------------------------------------------------------
xQuadTree::Node::Node() : tree(0), level(-1), col(0), row(0)
{
    // Children stay null on the deepest level, since Initialize fills them only above it.
    for (int i = 0; i < 4; i++) {
        this->children[i] = 0;
    }
}

xQuadTree::Node::~Node()
{
    xNode* n;
    // Each element left in the list is unlinked and its node cleared, so it never points at a
    // destroyed node.
    while (0 != (n = this->elementList.RemHead())) {
        static_cast<Element*>(n)->node = 0;
    }
}

void xQuadTree::Node::Initialize(xQuadTree* tree, signed char level, short col, short row)
{
    x_assert(tree);
    // Level -1 marks a node not yet set up, so each node is initialized only once.
    x_assert(this->level == -1);
    x_assert((col >= 0) && (col < (1 << level)));
    x_assert((row >= 0) && (row < (1 << level)));

    this->tree = tree;
    this->level = level;
    this->col = col;
    this->row = row;

    // f is the node's size in deepest-level nodes.
    const bbox3& treeBox = tree->treeBox;
    const vector3& base = tree->baseNodeSize;
    // Depth 2, tree width 8: base.x is 4; the root has f = 2, center x = 2 * 0.5 * 4 - 4 = 0 and
    // extent x 4; level 1 column 1 has f = 1, center x = 1.5 * 4 - 4 = 2 and extent x 2.
    float f = float(1 << (tree->treeDepth - level - 1));
    float treeWidth = treeBox.vmax.x - treeBox.vmin.x;
    float treeLength = treeBox.vmax.z - treeBox.vmin.z;
    vector3 center(f * (float(col) + 0.5f) * base.x - treeWidth * 0.5f,
                   (treeBox.vmax.y + treeBox.vmin.y) * 0.5f,
                   f * (float(row) + 0.5f) * base.z - treeLength * 0.5f);
    vector3 extents(f * base.x * 0.5f, (treeBox.vmax.y - treeBox.vmin.y) * 0.5f, f * base.z * 0.5f);
    this->box.SetCenterExtents(center, extents);

    if (level + 1 < tree->treeDepth) {
        for (int i = 0; i < 4; i++) {
            int childLevel = level + 1;
            // Bit 0 of i picks the column, bit 1 the row: node (1, 0) on level 1 gets children at
            // columns 2 and 3, rows 0 and 1.
            int childCol = 2 * col + (i & 1);
            int childRow = 2 * row + ((i >> 1) & 1);
            // Children are slots of the tree's node array, not separate allocations, and the
            // recursion sets up the whole subtree.
            Node* child = &tree->nodeArray[tree->NodeIndex(childLevel, childCol, childRow)];
            this->children[i] = child;
            child->Initialize(tree, (signed char) childLevel, (short) childCol, (short) childRow);
        }
    }
}

void xQuadTree::Node::AddElement(Element* elm)
{
    x_assert(elm);
    // The element keeps a back pointer to its node, which RemoveElement needs.
    this->elementList.AddTail(elm);
    elm->node = this;
}

void xQuadTree::Node::RemoveElement(Element* elm)
{
    x_assert(elm && (elm->node == this));
    elm->Remove();
    elm->node = 0;
}

// Returns the deepest node whose box wholly holds checkBox, trying children in index order; a box
// that straddles children stays at this node, and null means even this node cannot hold it.
xQuadTree::Node* xQuadTree::Node::FindContainmentNode(const bbox3& checkBox)
{
    if (!this->box.Contains(checkBox)) {
        return 0;
    }
    if (this->IsLeaf()) {
        return this;
    }
    for (int i = 0; i < 4; i++) {
        Node* n = this->children[i]->FindContainmentNode(checkBox);
        if (n) return n;
    }
    return this;
}

void xQuadTree::Node::Visit(const matrix44& viewProjection, int clipStatus)
{
    x_assert(clipStatus != bbox3::Outside);
    // Below a node wholly inside the view nothing needs testing.
    if (clipStatus == bbox3::Clipped) {
        // Only a node whose parent was clipped is tested; an inside status is passed down
        // untested.
        clipStatus = this->box.GetClipStatus(viewProjection);
        if (clipStatus == bbox3::Outside) return;
    }
    for (xNode* n = this->elementList.GetHead(); n; n = n->GetSucc()) {
        // Every element of a node gets the node's clip status, not one of its own.
        static_cast<Element*>(n)->OnVisit(viewProjection, clipStatus);
    }
    if (!this->IsLeaf()) {
        for (int i = 0; i < 4; i++) {
            this->children[i]->Visit(viewProjection, clipStatus);
        }
    }
}

void xQuadTree::Node::RenderDebug(xShapeDrawer* drawer, const matrix44& viewProjection, int clipStatus)
{
    x_assert(clipStatus != bbox3::Outside);
    if (clipStatus == bbox3::Clipped) {
        clipStatus = this->box.GetClipStatus(viewProjection);
        if (clipStatus == bbox3::Outside) return;
    }
    for (xNode* n = this->elementList.GetHead(); n; n = n->GetSucc()) {
        static_cast<Element*>(n)->OnRenderDebug(viewProjection, clipStatus);
    }
    if (this->IsLeaf()) {
        // Leaves wholly inside the view are drawn red, clipped ones yellow, both at 0.2 alpha.
        static const vector4 insideColor(1.0f, 0.0f, 0.0f, 0.2f);
        static const vector4 clippedColor(1.0f, 1.0f, 0.0f, 0.2f);
        drawer->DrawShape(xShapeDrawer::Box, this->box.GetBoxTransform(),
                          (clipStatus == bbox3::Inside) ? insideColor : clippedColor);
    } else {
        for (int i = 0; i < 4; i++) {
            this->children[i]->RenderDebug(drawer, viewProjection, clipStatus);
        }
    }
}

int xQuadTree::Node::GetNumElements() const
{
    int num = 0;
    // Counts by walking the list, so the cost grows with the number of elements.
    for (xNode* n = this->elementList.GetHead(); n; n = n->GetSucc()) {
        num++;
    }
    return num;
}

//------------------------------------------------------------------------------
//  xQuadTree
//------------------------------------------------------------------------------
xQuadTree::xQuadTree() : treeDepth(0)
{
}

xQuadTree::~xQuadTree()
{
    // The node array's destructor unlinks the remaining elements.
}

// Must run before any insert or visit, since those assert the node array is filled.
void xQuadTree::Initialize(uchar depth, const bbox3& box)
{
    x_assert(depth > 0);
    x_assert(depth <= MaxDepth);
    this->treeDepth = depth;
    this->treeBox = box;

    // Depth 3 gives 4 deepest-level nodes per axis, so each is a quarter of the box's width and
    // length, and the full height.
    float baseDivisor = float(1 << (depth - 1));
    this->baseNodeSize.x = (box.vmax.x - box.vmin.x) / baseDivisor;
    this->baseNodeSize.y = box.vmax.y - box.vmin.y;
    this->baseNodeSize.z = (box.vmax.z - box.vmin.z) / baseDivisor;

    // Sum of 4^level over all levels: depth 3 gives (64 - 1) / 3 = 21 = 1 + 4 + 16.
    int numNodes = ((1 << (2 * depth)) - 1) / 3;
    this->nodeArray.SetSize(numNodes);
    this->nodeArray[0].Initialize(this, 0, 0, 0);

    // Checks that the recursion from the root reached every slot of the array.
    for (int i = 0; i < numNodes; i++) {
        x_assert(this->nodeArray[i].Level() >= 0);
    }
}

void xQuadTree::InsertElement(Element* elm, const bbox3& box)
{
    x_assert(elm && (!elm->IsLinked()));
    x_assert(this->nodeArray.Size() > 0);
    Node* node = this->nodeArray[0].FindContainmentNode(box);
    // A box not inside the tree at all is kept at the root, so every element stays in the tree.
    if (!node) {
        node = &this->nodeArray[0];
    }
    node->AddElement(elm);
}

void xQuadTree::InsertElementAtRoot(Element* elm)
{
    x_assert(elm && (!elm->IsLinked()));
    x_assert(this->nodeArray.Size() > 0);
    // Skips the containment search; such an element is visited whenever the root is not wholly
    // outside the view.
    this->nodeArray[0].AddElement(elm);
}

void xQuadTree::RemoveElement(Element* elm)
{
    x_assert(elm && elm->IsLinked());
    x_assert(0 != elm->node);
    elm->node->RemoveElement(elm);
}

// Removes and reinserts, searching down from the root each time, since the new box may belong
// anywhere.
void xQuadTree::UpdateElement(Element* elm, const bbox3& newBox)
{
    x_assert(elm && elm->IsLinked());
    this->RemoveElement(elm);
    this->InsertElement(elm, newBox);
}

void xQuadTree::Visit(const matrix44& viewProjection)
{
    x_assert(this->nodeArray.Size() > 0);
    // The root starts as clipped, so its box is tested first.
    this->nodeArray[0].Visit(viewProjection, bbox3::Clipped);
}

void xQuadTree::RenderDebug(const matrix44& viewProjection)
{
    this->RenderDebug(viewProjection, xShapeDrawer::Current());
}

void xQuadTree::RenderDebug(const matrix44& viewProjection, xShapeDrawer* drawer)
{
    x_assert(drawer);
    x_assert(this->nodeArray.Size() > 0);
    // Every box of the tree is drawn between one BeginShapes and EndShapes pair.
    drawer->BeginShapes();
    this->nodeArray[0].RenderDebug(drawer, viewProjection, bbox3::Clipped);
    drawer->EndShapes();
}

int xQuadTree::NodeIndex(int level, int col, int row) const
{
    x_assert((level >= 0) && (level < this->treeDepth));
    x_assert((col >= 0) && (col < (1 << level)));
    x_assert((row >= 0) && (row < (1 << level)));
    // Levels are stored one after another, row by row: level 2, row 1, column 3 gives 5 + 1 * 4 +
    // 3 = 12.
    return ((1 << (2 * level)) - 1) / 3 + row * (1 << level) + col;
}
