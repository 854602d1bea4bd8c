//------------------------------------------------------------------------------
//  The blend shape node: its shapes, the weights handed to the shader,
//  loading the mesh array (and refusing to while a shape has no mesh),
//  drawing, the animator's weights a render later, and saving.
//------------------------------------------------------------------------------
#include "scene/nodefixture.h"
#include "scene/xblendshapenode.h"
#include "anim2/xblendshapeanimator.h"

namespace {

// Counts overlapping matches, because each search resumes one character past the last hit. For
// example, "aa" occurs 3 times in "aaaa".
int Occurrences(const std::string& text, const std::string& s)
{
    int n = 0;
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) n++;
    return n;
}

const std::string Morph = std::string(X_HOME_DIR) + "/export/meshes/test/morph_";

// For example, MorphAt(2) gives ".../morph_2.xvx2".
std::string MorphAt(int i)
{
    return Morph + std::to_string(i) + ".xvx2";
}

class BlendNodeTest : public NodeTest {
protected:
    // "/b" with n shapes of the test morph.
    xBlendShapeNode* Node(int n)
    {
        Eval("new xblendshapenode /b");
        // Braces make Tcl pass each path as a single word.
        for (int i = 0; i < n; i++) Eval("/b.setmeshat " + std::to_string(i) + " {" + MorphAt(i) + "}");
        return Get<xBlendShapeNode>("/b");
    }
    void RenderShader(xBlendShapeNode* b) { b->RenderShader('colr', scene, &rc); }
};

TEST_F(BlendNodeTest, ShapesGrowToTheHighestPathAndShrinkFromTheLast)
{
    Eval("new xblendshapenode /b");
    // Setting only index 3 grows the node to four shapes; indices 0 to 2 stay empty, and getmeshat
    // reports an empty one as ":null:".
    Eval("/b.setmeshat 3 {" + MorphAt(3) + "}");
    EXPECT_EQ("4", Eval("/b.getnumshapes"));
    EXPECT_EQ(":null:", Eval("/b.getmeshat 0"));
    // Index 7 is refused even though Node(7) fills 0 to 6, so 7 lies beyond the accepted range.
    EXPECT_FALSE(Run("/b.setmeshat 7 x.xvx2"));
    EXPECT_FALSE(Run("/b.setmeshat -1 x.xvx2"));
    EXPECT_FALSE(Run("/b.setweightat 7 0.5"));
    EXPECT_FALSE(Run("/b.getlocalboxat 9"));
    // Clearing a shape below the last keeps the count; the last one goes.
    Eval("/b.setmeshat 1 {}");
    EXPECT_EQ("4", Eval("/b.getnumshapes"));
    // At this point 0 to 2 are all empty, yet the count drops only to 3, not to 0.
    Eval("/b.setmeshat 3 {}");
    EXPECT_EQ("3", Eval("/b.getnumshapes"));
    // An empty shape still accepts a box, and its six floats read back in the order they were
    // given.
    Eval("/b.setlocalboxat 2 1 2 3 0.5 0.5 0.5");
    EXPECT_EQ("1.0 2.0 3.0 0.5 0.5 0.5", Eval("/b.getlocalboxat 2"));
}

TEST_F(BlendNodeTest, TheShaderGetsTheShapeCountAndTheWeightsInUse)
{
    // The shader receives the shape count as its stream count. weights1 holds the weights of
    // shapes 0 to 3 and weights2 those of shapes 4 to 7. For example, with 5 shapes and weights
    // 0.1 to 0.7, weights2 is 0.5, 0, 0, 0.
    struct Case {
        int shapes;
        std::vector<float> streams, weights1, weights2;
    } cases[] = {
        { 5, { 5 }, { 0.1f, 0.2f, 0.3f, 0.4f }, { 0.5f, 0.0f, 0.0f, 0.0f } },
        // Four shapes or fewer set no second vector at all.
        { 3, { 3 }, { 0.1f, 0.2f, 0.3f, 0.0f }, {} },
        { 7, { 7 }, { 0.1f, 0.2f, 0.3f, 0.4f }, { 0.5f, 0.6f, 0.7f, 0.0f } },
        { 0, { 0 }, {}, {} },
    };
    for (const Case& c : cases) {
        xBlendShapeNode* b = Node(c.shapes);
        // Weights past the shapes in use count as 0.
        for (int i = 0; i < 7; i++) b->SetWeightAt(i, 0.1f * (i + 1));
        RecordingShader* s = Shader();
        RenderShader(b);
        EXPECT_EQ(c.streams, s->Get(xShaderState::VertexStreams)) << c.shapes;
        EXPECT_EQ(c.weights1, s->Get(xShaderState::VertexWeights1)) << c.shapes;
        EXPECT_EQ(c.weights2, s->Get(xShaderState::VertexWeights2)) << c.shapes;
        // The node is deleted so that the next Node() can create /b afresh.
        Eval("delete /b");
    }
    // A shader that does not read the weights gets none.
    xBlendShapeNode* b = Node(5);
    RecordingShader* s = Shader();
    // Listing the weights as unused makes the node skip setting them. Clearing the list afterwards
    // keeps later renders unaffected.
    s->unused = { xShaderState::VertexWeights1, xShaderState::VertexWeights2 };
    RenderShader(b);
    EXPECT_TRUE(s->Has(xShaderState::VertexStreams));
    EXPECT_FALSE(s->Has(xShaderState::VertexWeights1));
    EXPECT_FALSE(s->Has(xShaderState::VertexWeights2));
    s->unused.clear();
}

TEST_F(BlendNodeTest, TheShapesLoadIntoTheNodesOwnMeshArrayAndDraw)
{
    xBlendShapeNode* b = Node(5);
    // On failure, the log holds the reason.
    ASSERT_TRUE(b->LoadResources()) << log.text;
    xMeshArray* a = b->GetMeshArray();
    ASSERT_NE(nullptr, a);
    for (int i = 0; i < 5; i++) EXPECT_EQ(MorphAt(i), a->GetFilenameAt(i));
    EXPECT_EQ(0x81, a->GetMeshAt(0)->GetUsage());
    // The boxes come from the meshes: the second target is twice as wide.
    EXPECT_FLOAT_EQ(1.0f, b->GetLocalBoxAt(0).vmax.x);
    // Shape 2 reaches x = 2, twice shape 0's reach of 1.
    EXPECT_FLOAT_EQ(2.0f, b->GetLocalBoxAt(2).vmax.x);
    EXPECT_FLOAT_EQ(1.0f, b->GetLocalBoxAt(1).vmax.z);
    ASSERT_TRUE(b->ApplyGeometry(scene));
    EXPECT_EQ(a, gfx->GetMeshArray());
    EXPECT_EQ(0, gfx->GetIndexRangeFirst());
    EXPECT_EQ(24, gfx->GetIndexRangeNum());
    EXPECT_TRUE(b->RenderGeometry(scene, &rc));
    // All of the streams are drawn in a single indexed draw.
    EXPECT_EQ(1, gfx->indexedDraws);
    // A second node has an array of its own.
    Eval("new xblendshapenode /c; /c.setmeshat 0 {" + MorphAt(0) + "}");
    ASSERT_TRUE(Get<xBlendShapeNode>("/c")->LoadResources());
    EXPECT_NE(a, Get<xBlendShapeNode>("/c")->GetMeshArray());
    // A removed shape's stream goes too.
    Eval("/b.setmeshat 4 {}");
    ASSERT_TRUE(b->LoadResources());
    // After the last shape is cleared and the node reloads, slot 4 has no file; a null name reads
    // as "".
    EXPECT_STREQ("", a->GetFilenameAt(4) ? a->GetFilenameAt(4) : "");
}

TEST_F(BlendNodeTest, AShapeWithoutAMeshKeepsTheNodeFromLoadingAndDrawing)
{
    // Each case makes loading fail: a gap at shape 0, a file that does not exist, or a group the
    // mesh lacks. Each case has its own message.
    struct Case {
        std::string script;
        std::string message;
    } cases[] = {
        { "/b.setmeshat 3 {" + MorphAt(3) + "}", "xBlendShapeNode 'b': shape 0 has no mesh\n" },
        { "/b.setmeshat 0 {" + dir.File("missing.xvx2") + "}",
          "xBlendShapeNode 'b': Error loading mesh '" + dir.File("missing.xvx2") + "'\n" },
        { "/b.setmeshat 0 {" + MorphAt(0) + "}; /b.setgroupindex 2",
          "xBlendShapeNode 'b': mesh '" + MorphAt(0) + "' has no group 2\n" },
    };
    for (const Case& c : cases) {
        log.text.clear();
        Eval("new xblendshapenode /b; " + c.script);
        auto* b = Get<xBlendShapeNode>("/b");
        EXPECT_FALSE(b->LoadResources()) << c.script;
        // A repeated load fails again without logging a second time.
        EXPECT_FALSE(b->LoadResources());
        EXPECT_FALSE(b->ApplyGeometry(scene));
        EXPECT_EQ(nullptr, gfx->GetMeshArray());
        EXPECT_FALSE(b->RenderGeometry(scene, &rc));
        EXPECT_EQ(0, gfx->indexedDraws);
        // Once, until a path or the group changes.
        EXPECT_EQ(1, Occurrences(log.text, "xBlendShapeNode")) << log.text;
        EXPECT_TRUE(log.Has(c.message)) << log.text;
        Eval("delete /b");
    }
    // Shape 0 is empty, so loading fails until it gets a path.
    Eval("new xblendshapenode /b; /b.setmeshat 1 {" + MorphAt(1) + "}");
    auto* b = Get<xBlendShapeNode>("/b");
    EXPECT_FALSE(b->LoadResources());
    Eval("/b.setmeshat 0 {" + MorphAt(0) + "}");
    EXPECT_TRUE(b->LoadResources()) << log.text;
}

TEST_F(BlendNodeTest, AnimatedWeightsReachTheShaderOneRenderLater)
{
    xBlendShapeNode* b = Node(5);
    ASSERT_TRUE(b->LoadResources());
    Eval("/b.addanimator a; new xblendshapeanimator /b/a");
    Eval("/b/a.setanimation {" + std::string(X_HOME_DIR) + "/export/meshes/test/morph_weights.xanim2}");
    // Half a second in, the first target has the whole weight.
    SetTime(0.5f);
    RecordingShader* s = Shader();
    RenderShader(b);
    // The first render still shows zeros, because the animator's weights reach the shader only on
    // the next render.
    EXPECT_EQ(std::vector<float>({ 0, 0, 0, 0 }), s->Get(xShaderState::VertexWeights1));
    b->ApplyGeometry(scene);
    b->RenderGeometry(scene, &rc);
    s = Shader();
    RenderShader(b);
    // At 0.5 s, shape 1 (index 0 holds the base) carries the whole weight.
    EXPECT_EQ(std::vector<float>({ 0, 1, 0, 0 }), s->Get(xShaderState::VertexWeights1));
    EXPECT_EQ(std::vector<float>({ 0, 0, 0, 0 }), s->Get(xShaderState::VertexWeights2));
}

TEST_F(BlendNodeTest, SavedShapesListMeshBoxAndWeightInIndexOrder)
{
    xBlendShapeNode* b = Node(2);
    b->SetWeightAt(0, 0.25f);
    b->SetWeightAt(1, 0.75f);
    // Only shape 1 gets a box.
    Eval("/b.setlocalboxat 1 0 1 0 1 1 1; /b.setgroupindex 0");
    Eval("/b.saveas {" + dir.File("b.n2") + "}");
    const std::string saved = xtest::ReadFile(dir.File("b.n2"));
    // The group index is saved first. Then, per shape in index order, come the mesh, the box only
    // where one was set, and the weight, each float with six decimals.
    EXPECT_NE(std::string::npos, saved.find(".setgroupindex 0\n.setmeshat 0 \"" + MorphAt(0) +
                                            "\"\n.setweightat 0 0.250000\n.setmeshat 1 \"" + MorphAt(1) +
                                            "\"\n.setlocalboxat 1 0.000000 1.000000 0.000000 1.000000 1.000000 "
                                            "1.000000\n.setweightat 1 0.750000\n"))
        << saved;
    // Reading the file back recreates /b with both shapes and their weights.
    Eval("delete /b; sel /; get {" + dir.File("b.n2") + "}");
    EXPECT_EQ("2", Eval("/b.getnumshapes"));
    EXPECT_EQ("0.75", Eval("/b.getweightat 1"));
}

}  // namespace
