//------------------------------------------------------------------------------
//  The transform curve animator: loading its animation through the server
//  (shared, missing, renamed), sampling a group into a transform node, the
//  quaternion mode it leaves, and saving.
//------------------------------------------------------------------------------
#include "anim2/animfixture.h"
#include "anim2/xtransformcurveanimator.h"
#include "scene/xtransformnode.h"
#include "support/xtestsupport.h"
#include <cmath>

namespace {

// Shared test data: group 0 puts x at 10 at 1 s, and group 2 puts x at 100 at time 0 and at 125 at
// 0.25 s.
const std::string kCurveGroups = std::string(X_TEST_DATA_DIR) + "/anim/groups.xanim2";

class CurveAnimatorTest : public AnimTest {
protected:
    // A transform node "/n" driven by the curve animator "/n/a".
    xTransformNode* Node(const std::string& animation, int group = 0)
    {
        Eval("new xtransformnode /n; /n.addanimator a; new xtransformcurveanimator /n/a");
        // An empty name skips setanimation entirely, so the animator keeps its default empty name.
        if (!animation.empty()) Eval("/n/a.setanimation {" + animation + "}");
        Eval("/n/a.setanimationgroup " + std::to_string(group));
        return Get<xTransformNode>("/n");
    }
    xTransformCurveAnimator* Animator(const char* path = "/n/a") { return Get<xTransformCurveAnimator>(path); }
};

TEST_F(CurveAnimatorTest, GroupTwoDrivesPositionQuaternionAndScale)
{
    xTransformNode* node = Node(kCurveGroups, 2);
    // Euler mode is set first, so the test can observe the animator switching the node out of it.
    Eval("/n.seteuler 0 90 0");
    ASSERT_TRUE(node->IsEulerMode());
    SetTime(0.25f);
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_FLOAT_EQ(125.0f, node->GetPosition().x);
    // A quarter of the half turn about z: 45 degrees.
    const quaternion& q = node->GetQuat();
    // Quaternion components use half the rotation angle: 45 degrees gives z = sin 22.5° and w =
    // cos 22.5°, and 0.39269908 rad is 22.5°.
    EXPECT_NEAR(sinf(0.39269908f), q.z, 1e-5f);
    EXPECT_NEAR(cosf(0.39269908f), q.w, 1e-5f);
    EXPECT_EQ(vector3(1, 2, 3), node->GetScale());
    EXPECT_FALSE(node->IsEulerMode());
    // The group's loop rule, not the animator's: a one-shot animator still
    // repeats the group (two keys of 1 s: 2.25 s is 0.25 s again).
    Eval("/n/a.setlooptype oneshot");
    SetTime(2.25f);
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_FLOAT_EQ(125.0f, node->GetPosition().x);
}

TEST_F(CurveAnimatorTest, TwoAnimatorsShareOneAnimation)
{
    xTransformNode* node = Node(kCurveGroups);
    Eval("new xtransformnode /m; /m.addanimator b; new xtransformcurveanimator /m/b; /m/b.setanimation {" + kCurveGroups +
         "}");
    // Both nodes are animated before the check, because an animator loads its animation on its
    // first render rather than when the name is set.
    node->Animate(xSceneNode::Transform, &rc);
    Get<xTransformNode>("/m")->Animate(xSceneNode::Transform, &rc);
    xAnimation* a = Animator()->GetAnimationResource();
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, Animator("/m/b")->GetAnimationResource());
    // The two animators hold one xAnimation with two references; deleting /m drops the count back
    // to 1.
    EXPECT_EQ(2, a->GetRefCount());
    EXPECT_TRUE(Animator()->AreResourcesValid());
    Eval("delete /m");
    EXPECT_EQ(1, a->GetRefCount());
}

TEST_F(CurveAnimatorTest, AnAnimatorWithoutANameLoadsAndLeavesTheNode)
{
    xTransformNode* node = Node("");
    Eval("/n.setposition 1 2 3; /n.seteuler 0 45 0");
    // With no name, loading succeeds, logs nothing and leaves the node in Euler mode at its own
    // position.
    EXPECT_TRUE(Animator()->LoadResources());
    EXPECT_TRUE(Animator()->AreResourcesValid());
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_EQ(vector3(1, 2, 3), node->GetPosition());
    EXPECT_TRUE(node->IsEulerMode());
    EXPECT_EQ("", log.text);
    EXPECT_EQ("", Eval("/n/a.getanimation"));
}

TEST_F(CurveAnimatorTest, AMissingFileIsReportedOnceAndTheNodeKeepsItsState)
{
    xtest::TempDir dir;
    const std::string gone = dir.File("gone.xanim2");
    xTransformNode* node = Node(gone);
    Eval("/n.setposition 1 2 3");
    // Three frames log the message once, and the node keeps its position because nothing is
    // sampled.
    for (int i = 0; i < 3; i++) node->Animate(xSceneNode::Transform, &rc);
    const std::string message = "xTransformCurveAnimator: Error loading animation '" + gone + "'\n";
    EXPECT_EQ(message, log.text);
    EXPECT_EQ(vector3(1, 2, 3), node->GetPosition());
    EXPECT_EQ(nullptr, Animator()->GetAnimationResource());

    // A wrong extension loads nothing, with the same message.
    log.text.clear();
    Eval("/n/a.setanimation {" + dir.File("anim.txt") + "}");
    // The file is written before the next render, so existence is not the problem here: the .txt
    // extension alone makes the load fail.
    xtest::WriteFile(dir.File("anim.txt"), xtest::ReadFile(kCurveGroups));
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_TRUE(log.Has("Error loading animation '" + dir.File("anim.txt") + "'")) << log.text;

    // A group the animation lacks is reported and leaves the node alone.
    log.text.clear();
    Eval("/n/a.setanimation {" + kCurveGroups + "}; /n/a.setanimationgroup 1");
    node->Animate(xSceneNode::Transform, &rc);
    // Neither group 1 nor group 7 is usable as a three-curve group; each is reported and the
    // position stays at 1 2 3.
    EXPECT_TRUE(log.Has("has no group 1 of 3 curves")) << log.text;
    Eval("/n/a.setanimationgroup 7");
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_TRUE(log.Has("has no group 7 of 3 curves")) << log.text;
    EXPECT_EQ(vector3(1, 2, 3), node->GetPosition());
    // A negative group is refused, and the previously set group 7 is kept.
    EXPECT_FALSE(Run("/n/a.setanimationgroup -1"));
    EXPECT_EQ("7", Eval("/n/a.getanimationgroup"));
}

TEST_F(CurveAnimatorTest, ANewNameReplacesTheLoadedAnimation)
{
    xtest::TempDir dir;
    // The same animation with group 0 moved by 1000 along x.
    std::string text = xtest::ReadFile(kCurveGroups);
    // Exactly the 14 characters of "key 10 20 30 0" are swapped, so the moved file differs only in
    // group 0's x.
    text.replace(text.find("key 10 20 30 0"), 14, "key 1010 20 30 0");
    xtest::WriteFile(dir.File("moved.xanim2"), text);
    xTransformNode* node = Node(kCurveGroups);
    SetTime(1.0f);
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_FLOAT_EQ(10.0f, node->GetPosition().x);
    xAnimation* first = Animator()->GetAnimationResource();
    // The extra reference keeps the first animation alive, so its count can still be read after
    // the animator lets go of it; it is released below.
    first->AddRef();
    EXPECT_EQ(2, first->GetRefCount());

    Eval("/n/a.setanimation {" + dir.File("moved.xanim2") + "}");
    // A new name drops the old reference at once and marks the resources invalid; the new file
    // loads only on the next Animate.
    EXPECT_FALSE(Animator()->AreResourcesValid());
    EXPECT_EQ(1, first->GetRefCount());
    first->Release();
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_FLOAT_EQ(1010.0f, node->GetPosition().x);
    EXPECT_EQ(dir.File("moved.xanim2"), Eval("/n/a.getanimation"));

    // Unloading gives the animation back; the next render loads it again.
    Animator()->UnloadResources();
    EXPECT_EQ(nullptr, Animator()->GetAnimationResource());
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_NE(nullptr, Animator()->GetAnimationResource());
}

TEST_F(CurveAnimatorTest, AMissingChannelWarnsAndShowsTimeZero)
{
    xTransformNode* node = Node(kCurveGroups, 2);
    Eval("/n/a.setchannel clock");
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_TRUE(log.Has("Warning: xTransformCurveAnimator::Animate() ChannelVariable 'clock' not found!\n")) << log.text;
    // The undeclared channel clock makes the animator warn and sample at time 0, which puts group
    // 2 at x 100.
    EXPECT_FLOAT_EQ(100.0f, node->GetPosition().x);
}

TEST_F(CurveAnimatorTest, SavedAnimatorsListTheirSettingsInOrder)
{
    xtest::TempDir dir;
    Node("meshes:walk.xanim2", 2);
    Eval("/n/a.saveas {" + dir.File("a.n2") + "}");
    // A fresh animator saves an empty name and group 0.
    Eval("new xtransformcurveanimator /e; /e.saveas {" + dir.File("e.n2") + "}");
    const std::string a = xtest::ReadFile(dir.File("a.n2"));
    EXPECT_NE(std::string::npos, a.find(".setchannel \"time\"\n.setlooptype \"loop\"\n"
                                        ".setanimation \"meshes:walk.xanim2\"\n.setanimationgroup 2\n"))
        << a;
    const std::string e = xtest::ReadFile(dir.File("e.n2"));
    EXPECT_NE(std::string::npos, e.find(".setanimation \"\"\n.setanimationgroup 0\n")) << e;
    // Selecting the root before get makes the saved script create its object at /a, which then
    // carries the saved name and group.
    Eval("delete /e; sel /; get {" + dir.File("a.n2") + "}");
    EXPECT_EQ("meshes:walk.xanim2", Eval("/a.getanimation"));
    EXPECT_EQ("2", Eval("/a.getanimationgroup"));
}

}  // namespace
