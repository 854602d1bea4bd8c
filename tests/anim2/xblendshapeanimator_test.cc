//------------------------------------------------------------------------------
//  The blend shape animator: curves of its group into the node's weights,
//  how many it takes, a missing animation, and saving.
//------------------------------------------------------------------------------
#include "anim2/animfixture.h"
#include "anim2/xblendshapeanimator.h"
#include "scene/xblendshapenode.h"
#include "support/xtestsupport.h"
#include <sstream>

namespace {

// Counts overlapping matches by resuming the search one character after each hit, so "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& s)
{
    int n = 0;
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) n++;
    return n;
}

class BlendAnimatorTest : public AnimTest {
protected:
    // An animation of constant curves: group g has counts[g] curves, curve
    // i of group g the value (g + 1) / 10 + i / 100.
    std::string Animation(const std::string& name, const std::vector<int>& counts)
    {
        std::ostringstream s;
        s << "type xanim2\nnumgroups " << counts.size() << "\nnumkeys 1\n";
        for (size_t g = 0; g < counts.size(); g++) {
            s << "group " << counts[g] << " 0 1 1 1 repeat\n";
            // Curve i of group g holds (g + 1) / 10 + i / 100; for example, group 1, curve 3 is
            // 0.23. A weight read back therefore shows which group and which curve filled that
            // slot.
            for (int i = 0; i < counts[g]; i++) s << "curve linear -1 " << (g + 1) / 10.0 + i / 100.0 << " 0 0 0\n";
        }
        s << "key 0 0 0 0\n";
        // The file goes into the fixture's temporary directory, which lives as long as the test,
        // and the full path is returned for setanimation.
        const std::string path = dir.File(name);
        xtest::WriteFile(path, s.str());
        return path;
    }
    // "/b" with seven shapes' weights at -1 and the animator "/b/a".
    xBlendShapeNode* Node(const std::string& animation, int group = 0)
    {
        // addanimator registers the name a on the node before the child /b/a is created under it.
        Eval("new xblendshapenode /b; /b.addanimator a; new xblendshapeanimator /b/a");
        // Every weight starts at -1, so a slot the animator never writes stays visibly -1.
        for (int i = 0; i < 7; i++) Eval("/b.setweightat " + std::to_string(i) + " -1");
        Eval("/b/a.setanimation {" + animation + "}; /b/a.setanimationgroup " + std::to_string(group));
        return Get<xBlendShapeNode>("/b");
    }
    std::string Weights(xBlendShapeNode* b)
    {
        std::ostringstream s;
        // The seven weights are joined with single spaces as the stream prints them, for example
        // "0.1 0.11 -1 -1 -1 -1 -1".
        for (int i = 0; i < 7; i++) s << (i ? " " : "") << b->GetWeightAt(i);
        return s.str();
    }
    xtest::TempDir dir;
};

TEST_F(BlendAnimatorTest, TheLeastCurveCountOfGroupZeroTheGroupAndSevenShapesIsTaken)
{
    struct Case {
        std::vector<int> counts;
        int group;
        const char* weights;
    } cases[] = {
        { { 5 }, 0, "0.1 0.11 0.12 0.13 0.14 -1 -1" },
        // Group 0 names five shapes; group 1 gives them.
        { { 5, 6 }, 1, "0.2 0.21 0.22 0.23 0.24 -1 -1" },
        // A group with fewer curves than group 0 gives only its own.
        { { 5, 2 }, 1, "0.2 0.21 -1 -1 -1 -1 -1" },
        // More than seven curves: seven weights.
        { { 9 }, 0, "0.1 0.11 0.12 0.13 0.14 0.15 0.16" },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes its own file, and n, already incremented, serves as the 1-based case
        // number in a failure. For example, {5, 2} with group 1 fills min(5, 2, 7) = 2 weights:
        // 0.2 and 0.21.
        xBlendShapeNode* b = Node(Animation("a" + std::to_string(n++) + ".xanim2", c.counts), c.group);
        b->Animate(xSceneNode::BlendShape, &rc);
        EXPECT_EQ(c.weights, Weights(b)) << n;
        // /b is deleted so the next case's Node can create it again under the same path.
        Eval("delete /b");
    }
}

TEST_F(BlendAnimatorTest, AMissingAnimationIsReportedOnceAndRetriedOnlyForANewName)
{
    xBlendShapeNode* b = Node(dir.File("missing.xanim2"));
    auto* a = Get<xBlendShapeAnimator>("/b/a");
    EXPECT_FALSE(a->LoadResources());
    EXPECT_FALSE(a->AreResourcesValid());
    b->Animate(xSceneNode::BlendShape, &rc);
    // Two frames after a failed load still produce only one log line, so the same missing name is
    // not loaded again on every frame.
    b->Animate(xSceneNode::BlendShape, &rc);
    EXPECT_EQ(1, Occurrences(log.text, "xBlendShapeAnimator: Error loading animation '" + dir.File("missing.xanim2") + "'\n"))
        << log.text;
    EXPECT_EQ("-1 -1 -1 -1 -1 -1 -1", Weights(b));
    // Setting a new name makes the animator try again; group 0 of the new file has two curves, so
    // only the first two weights change.
    Eval("/b/a.setanimation {" + Animation("ok.xanim2", { 2 }) + "}");
    b->Animate(xSceneNode::BlendShape, &rc);
    EXPECT_EQ("0.1 0.11 -1 -1 -1 -1 -1", Weights(b));
    // A group the animation lacks leaves the weights.
    Eval("/b/a.setanimationgroup 3");
    // Group 3 does not exist, so the weights from the previous frame stay as they were.
    b->Animate(xSceneNode::BlendShape, &rc);
    EXPECT_EQ("0.1 0.11 -1 -1 -1 -1 -1", Weights(b));
}

TEST_F(BlendAnimatorTest, WithoutANameItLoadsNothingAndSucceeds)
{
    xBlendShapeNode* b = Node("");
    EXPECT_TRUE(Get<xBlendShapeAnimator>("/b/a")->LoadResources());
    b->Animate(xSceneNode::BlendShape, &rc);
    EXPECT_EQ("-1 -1 -1 -1 -1 -1 -1", Weights(b));
    EXPECT_EQ(3, Get<xBlendShapeAnimator>("/b/a")->GetAnimatorType());
}

TEST_F(BlendAnimatorTest, SavedAnimatorsListTheirSettingsInOrder)
{
    // The animator is saved without ever loading, so the name is written exactly as it was set,
    // including the meshes: prefix.
    Node("meshes:test/morph_weights.xanim2", 2);
    Eval("/b/a.saveas {" + dir.File("a.n2") + "}");
    const std::string a = xtest::ReadFile(dir.File("a.n2"));
    EXPECT_NE(std::string::npos, a.find(".setchannel \"time\"\n.setlooptype \"loop\"\n"
                                        ".setanimation \"meshes:test/morph_weights.xanim2\"\n.setanimationgroup 2\n"))
        << a;
    // A negative group is refused and the stored group stays 2.
    EXPECT_FALSE(Run("/b/a.setanimationgroup -1"));
    EXPECT_EQ("2", Eval("/b/a.getanimationgroup"));
}

}  // namespace
