#include "util/xquadtree.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

// An element that records its visits into a shared log.
struct Visit {
    std::string name;
    int clipStatus;
    bool debug;
};

class TestElement : public xQuadTree::Element {
public:
    TestElement(const char* n, std::vector<Visit>* l) : name(n), log(l) {}
    void OnVisit(const matrix44&, int clipStatus) override { log->push_back({name, clipStatus, false}); }
    void OnRenderDebug(const matrix44&, int clipStatus) override { log->push_back({name, clipStatus, true}); }
    std::string name;
    std::vector<Visit>* log;
};

// Records the shape calls of the debug rendering.
class RecordingDrawer : public xShapeDrawer {
public:
    struct Shape {
        int type;
        matrix44 model;
        vector4 color;
    };
    void BeginShapes() override { calls.push_back("begin"); }
    void DrawShape(int type, const matrix44& model, const vector4& color) override
    {
        calls.push_back("shape");
        shapes.push_back({type, model, color});
    }
    void EndShapes() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    std::vector<Shape> shapes;
};

bbox3 Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    bbox3 b;
    b.Set(vector3(x0, y0, z0), vector3(x1, y1, z1));
    return b;
}

// A top-down orthographic view of the square centred at (cx, cz) with half
// size s: world x goes to clip x, world z to clip y, clip z is always 0.
matrix44 TopDownView(float cx, float cz, float s)
{
    return matrix44(1.0f / s, 0.0f, 0.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 0.0f,
                    0.0f, 1.0f / s, 0.0f, 0.0f,
                    -cx / s, -cz / s, 0.0f, 1.0f);
}

// The level renderer's kind of tree: depth 5 over 160 x 160 with leaves of
// 10 x 10 and a y range that is not centred on 0.
class QuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override { tree.Initialize(5, Box(-80, -25, -80, 80, 50, 80)); }
    void TearDown() override
    {
        for (TestElement* e : owned) {
            if (e->IsLinked()) tree.RemoveElement(e);
            delete e;
        }
    }
    TestElement* Add(const char* name, const bbox3& box)
    {
        TestElement* e = new TestElement(name, &log);
        owned.push_back(e);
        tree.InsertElement(e, box);
        return e;
    }
    xQuadTree::Node* NodeAt(int level, int col, int row) { return tree.GetNode(tree.NodeIndex(level, col, row)); }

    xQuadTree tree;
    std::vector<Visit> log;
    std::vector<TestElement*> owned;
};

} // namespace

TEST(QuadTree, NodeCountsAndLayoutByDepth)
{
    const int expected[] = {1, 5, 21, 85, 341, 1365};
    for (int depth = 1; depth <= 6; depth++) {
        SCOPED_TRACE(depth);
        xQuadTree tree;
        tree.Initialize((uchar) depth, Box(-40, 0, -20, 40, 10, 20));
        ASSERT_EQ(expected[depth - 1], tree.GetNumNodes());
        // Every node sits at the index of its level, column and row, covers
        // its share of the tree box and keeps the full y range.
        for (int level = 0; level < depth; level++) {
            float w = 80.0f / float(1 << level);
            float l = 40.0f / float(1 << level);
            for (int row = 0; row < (1 << level); row++) {
                for (int col = 0; col < (1 << level); col++) {
                    xQuadTree::Node* n = tree.GetNode(tree.NodeIndex(level, col, row));
                    ASSERT_EQ(level, n->Level());
                    ASSERT_EQ(col, n->Col());
                    ASSERT_EQ(row, n->Row());
                    EXPECT_FLOAT_EQ(-40.0f + col * w, n->GetBox().vmin.x);
                    EXPECT_FLOAT_EQ(-40.0f + (col + 1) * w, n->GetBox().vmax.x);
                    EXPECT_FLOAT_EQ(-20.0f + row * l, n->GetBox().vmin.z);
                    EXPECT_FLOAT_EQ(-20.0f + (row + 1) * l, n->GetBox().vmax.z);
                    EXPECT_FLOAT_EQ(0.0f, n->GetBox().vmin.y);
                    EXPECT_FLOAT_EQ(10.0f, n->GetBox().vmax.y);
                    EXPECT_EQ(level == depth - 1, n->IsLeaf());
                    if (!n->IsLeaf()) {
                        for (int i = 0; i < 4; i++) {
                            EXPECT_EQ(tree.GetNode(tree.NodeIndex(level + 1, 2 * col + (i & 1), 2 * row + ((i >> 1) & 1))),
                                      n->GetChild(i));
                        }
                    }
                }
            }
        }
        EXPECT_FLOAT_EQ(80.0f / float(1 << (depth - 1)), tree.GetBaseNodeSize().x);
        EXPECT_FLOAT_EQ(10.0f, tree.GetBaseNodeSize().y);
        EXPECT_FLOAT_EQ(40.0f / float(1 << (depth - 1)), tree.GetBaseNodeSize().z);
    }
    xQuadTree tree;
    tree.Initialize(5, Box(-80, 0, -80, 80, 1, 80));
    EXPECT_EQ(1 + 4 + 16 + 64, tree.NodeIndex(4, 0, 0));
    EXPECT_EQ(1 + 4 + 16 + 64 + 3 * 16 + 5, tree.NodeIndex(4, 5, 3));
}

TEST_F(QuadTreeTest, PlacesBoxesInTheSmallestContainingNode)
{
    struct Case {
        const char* what;
        bbox3 box;
        int level, col, row;
    } cases[] = {
        {"inside a leaf", Box(-79, 0, -79, -71, 1, -71), 4, 0, 0},
        {"inside the far corner leaf", Box(71, 0, 71, 79, 1, 79), 4, 15, 15},
        {"on a leaf's maximum faces", Box(-79, 0, -79, -70, 50, -70), 4, 0, 0},
        {"on a leaf's minimum x face", Box(-70, 0, -79, -65, 1, -71), 3, 0, 0},
        {"on a level-3 node's minimum x face", Box(-60, 0, -79, -55, 1, -71), 2, 0, 0},
        {"across a leaf border", Box(-72, 0, -79, -68, 1, -71), 3, 0, 0},
        {"across the middle", Box(-1, 0, -1, 1, 1, 1), 0, 0, 0},
        {"outside the tree", Box(100, 0, 100, 110, 1, 110), 0, 0, 0},
        {"reaching out of the tree", Box(75, 0, 75, 85, 1, 79), 0, 0, 0},
        {"on the tree's minimum x face", Box(-80, 0, -79, -75, 1, -75), 0, 0, 0},
        {"on the tree's minimum y face", Box(-79, -25, -79, -71, 1, -71), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestElement* e = Add(c.what, c.box);
        ASSERT_TRUE(e->GetNode());
        EXPECT_EQ(NodeAt(c.level, c.col, c.row), e->GetNode());
        tree.RemoveElement(e);
        EXPECT_EQ(nullptr, e->GetNode());
        EXPECT_FALSE(e->IsLinked());
    }
}

TEST_F(QuadTreeTest, UpdateMovesAndRemoveUnlinks)
{
    bbox3 leafBox = Box(-79, 0, -79, -71, 1, -71);
    TestElement* a = Add("a", leafBox);
    TestElement* b = Add("b", leafBox);
    xQuadTree::Node* leaf = NodeAt(4, 0, 0);
    ASSERT_EQ(leaf, a->GetNode());
    EXPECT_EQ(a, static_cast<xQuadTree::Element*>(leaf->GetElementList().GetHead()));

    // The same box keeps the node but goes to the end of its list.
    tree.UpdateElement(a, leafBox);
    EXPECT_EQ(leaf, a->GetNode());
    EXPECT_EQ(b, static_cast<xQuadTree::Element*>(leaf->GetElementList().GetHead()));
    EXPECT_EQ(a, static_cast<xQuadTree::Element*>(leaf->GetElementList().GetTail()));

    // A new box moves it.
    tree.UpdateElement(a, Box(71, 0, 71, 79, 1, 79));
    EXPECT_EQ(NodeAt(4, 15, 15), a->GetNode());
    EXPECT_EQ(1, leaf->GetNumElements());
    EXPECT_EQ(1, NodeAt(4, 15, 15)->GetNumElements());

    tree.RemoveElement(b);
    EXPECT_EQ(0, leaf->GetNumElements());
    EXPECT_FALSE(b->IsLinked());
    EXPECT_EQ(nullptr, b->GetNode());
}

TEST(QuadTree, DestroyingTheTreeUnlinksItsElements)
{
    std::vector<Visit> log;
    TestElement e("e", &log);
    {
        xQuadTree tree;
        tree.Initialize(3, Box(-10, 0, -10, 10, 1, 10));
        tree.InsertElement(&e, Box(1, 0.5f, 1, 2, 0.6f, 2));
        ASSERT_TRUE(e.IsLinked());
    }
    EXPECT_FALSE(e.IsLinked());
    EXPECT_EQ(nullptr, e.GetNode());
}

TEST_F(QuadTreeTest, VisitSkipsOutsideSubtreesInPreOrder)
{
    Add("leaf0", Box(-79, 0, -79, -71, 1, -71));   // leaf (4,0,0): clipped
    Add("far", Box(71, 0, 71, 79, 1, 79));         // leaf (4,15,15): outside
    Add("leaf22", Box(-59, 0, -59, -51, 1, -51));  // leaf (4,2,2): inside
    Add("level2", Box(-65, 0, -65, -55, 1, -55));  // node (2,0,0): clipped
    Add("root", Box(100, 0, 100, 110, 1, 110));    // root, outside the tree

    // The view covers x and z from -75 to -45.
    tree.Visit(TopDownView(-60, -60, 15));
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ("root", log[0].name);
    EXPECT_EQ(bbox3::Clipped, log[0].clipStatus);
    EXPECT_EQ("level2", log[1].name);
    EXPECT_EQ(bbox3::Clipped, log[1].clipStatus);
    EXPECT_EQ("leaf0", log[2].name);
    EXPECT_EQ(bbox3::Clipped, log[2].clipStatus);
    EXPECT_EQ("leaf22", log[3].name);
    EXPECT_EQ(bbox3::Inside, log[3].clipStatus);

    // A view around the whole tree: the root is inside, and every element
    // below it inherits that status, even the one outside the tree's box.
    log.clear();
    tree.Visit(TopDownView(0, 0, 100));
    ASSERT_EQ(5u, log.size());
    for (const Visit& v : log) {
        EXPECT_EQ(bbox3::Inside, v.clipStatus) << v.name;
        EXPECT_FALSE(v.debug);
    }

    // A view beside the tree visits nothing, not even the root's elements.
    log.clear();
    tree.Visit(TopDownView(500, 500, 10));
    EXPECT_TRUE(log.empty());
}

TEST_F(QuadTreeTest, RenderDebugDrawsVisibleLeavesByClipStatus)
{
    Add("leaf22", Box(-59, 0, -59, -51, 1, -51));
    Add("far", Box(71, 0, 71, 79, 1, 79));
    RecordingDrawer drawer;
    tree.RenderDebug(TopDownView(-60, -60, 15), &drawer);

    // Bracketed by begin and end, with one box per visible leaf: the 4 x 4
    // leaves from -80 to -40 touch the view, the middle 2 x 2 lie inside.
    ASSERT_EQ(18u, drawer.calls.size());
    EXPECT_EQ("begin", drawer.calls.front());
    EXPECT_EQ("end", drawer.calls.back());
    int red = 0, yellow = 0;
    for (const RecordingDrawer::Shape& s : drawer.shapes) {
        EXPECT_EQ(xShapeDrawer::Box, s.type);
        EXPECT_FLOAT_EQ(0.2f, s.color.w);
        EXPECT_FLOAT_EQ(1.0f, s.color.x);
        EXPECT_FLOAT_EQ(0.0f, s.color.z);
        if (s.color.y == 0.0f) red++;
        if (s.color.y == 1.0f) yellow++;
        // The box shape is placed by the leaf's box transform.
        EXPECT_FLOAT_EQ(10.0f, s.model.m[0][0]);
        EXPECT_FLOAT_EQ(75.0f, s.model.m[1][1]);
        EXPECT_FLOAT_EQ(10.0f, s.model.m[2][2]);
        EXPECT_FLOAT_EQ(12.5f, s.model.m[3][1]);
        EXPECT_LE(s.model.m[3][0], -45.0f);
        EXPECT_LE(s.model.m[3][2], -45.0f);
    }
    EXPECT_EQ(4, red);
    EXPECT_EQ(12, yellow);
    // Leaf (4,2,2) is inside: its red box centred at (-55, 12.5, -55).
    bool found = false;
    for (const RecordingDrawer::Shape& s : drawer.shapes) {
        if (s.model.m[3][0] == -55.0f && s.model.m[3][2] == -55.0f) {
            found = true;
            EXPECT_EQ(0.0f, s.color.y);
        }
    }
    EXPECT_TRUE(found);

    // The element debug callback ran with its node's status; the one out
    // of view did not.
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("leaf22", log[0].name);
    EXPECT_EQ(bbox3::Inside, log[0].clipStatus);
    EXPECT_TRUE(log[0].debug);

    // Without a drawer argument the current drawer draws.
    RecordingDrawer current;
    xShapeDrawer::SetCurrent(&current);
    tree.RenderDebug(TopDownView(0, 0, 100));
    xShapeDrawer::SetCurrent(nullptr);
    EXPECT_EQ(256u, current.shapes.size());
    for (const RecordingDrawer::Shape& s : current.shapes) EXPECT_EQ(0.0f, s.color.y);
}

TEST(QuadTree, MisuseIsFatal)
{
    X_EXPECT_FATAL({
        xQuadTree tree;
        tree.Initialize(0, Box(-1, 0, -1, 1, 1, 1));
    }, "expression: depth > 0");
    X_EXPECT_FATAL({
        xQuadTree tree;
        tree.Initialize(2, Box(-1, 0, -1, 1, 1, 1));
        tree.NodeIndex(1, 2, 0);
    }, "expression: \\(col >= 0\\) && \\(col < \\(1 << level\\)\\)");
    X_EXPECT_FATAL({
        xQuadTree tree;
        tree.Initialize(2, Box(-1, 0, -1, 1, 1, 1));
        xQuadTree::Element e;
        tree.InsertElement(&e, Box(-0.5f, 0.5f, -0.5f, 0.5f, 0.6f, 0.5f));
        tree.InsertElement(&e, Box(-0.5f, 0.5f, -0.5f, 0.5f, 0.6f, 0.5f));
    }, "expression: elm && \\(!elm->IsLinked\\(\\)\\)");
    X_EXPECT_FATAL({
        xQuadTree tree;
        tree.Initialize(2, Box(-1, 0, -1, 1, 1, 1));
        xQuadTree::Element e;
        tree.RemoveElement(&e);
    }, "expression: elm && elm->IsLinked\\(\\)");
    X_EXPECT_FATAL({
        xQuadTree tree;
        tree.Initialize(2, Box(-1, 0, -1, 1, 1, 1));
        xQuadTree::Element* e = new xQuadTree::Element;
        tree.InsertElement(e, Box(-0.5f, 0.5f, -0.5f, 0.5f, 0.6f, 0.5f));
        delete e;
    }, "expression: !this->succ");
}
