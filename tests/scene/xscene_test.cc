//------------------------------------------------------------------------------
//  The scene graph's core: scene nodes and render contexts, transform
//  nodes and the scene server's frame, on the offscreen driver with the
//  shipped render path.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "app/packages.h"
#include "scene/xsceneserver.h"
#include "scene/xtransformnode.h"
#include "scene/xrendercontext.h"
#include "anim2/xanimator.h"
#include "variable/xvariableserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xclass.h"
#include <cmath>
#include <string>
#include <vector>

namespace {

// Test subclasses made with new count as instances of a registered class,
// as the kernel's New would count them.
void Register(xRoot* o, const char* className)
{
    // The class must be registered, as FindClass's result is used unchecked. Raising its instance
    // count matches what the kernel's New would do.
    xClass* cl = xKernelServer::Instance()->FindClass(className);
    o->SetClass(cl);
    cl->InstanceCreated();
}

// An animator that notes each run, of a chosen type.
class NotingAnimator : public xAnimator {
public:
    NotingAnimator(int t, std::vector<std::string>* l) : type(t), log(l)
    {
        Register(this, "xanimator");
    }
    // The type the test chooses decides which Animate calls run this animator.
    int GetAnimatorType() override { return type; }
    void Animate(xSceneNode* node, xRenderContext*) override
    {
        log->push_back(std::string(GetName()) + "@" + node->GetName());
    }
    int type;
    std::vector<std::string>* log;
};

// A node with per-context state: a counter in its local variable, and an
// owned object that counts its deletions.
struct Owned : xLocalObject {
    // The counter belongs to the node and must outlive every Owned object it counts.
    explicit Owned(int* d) : deaths(d) {}
    ~Owned() override { (*deaths)++; }
    int* deaths;
};

class CountingNode : public xTransformNode {
public:
    CountingNode() { Register(this, "xtransformnode"); }
    // On a node's first render in a context, a local variable starting at 0 is added, keyed by
    // this node and owning an Owned. Each render then adds 1, so the value counts the frames this
    // node rendered in that context.
    bool RenderTransform(xSceneServer* ss, xRenderContext* rc, const matrix44& parent) override
    {
        int i = rc->FindLocalVar(this);
        if (i < 0) i = rc->AddLocalVar(this, xVariable(0, 0), new Owned(&deaths));
        xVariable& v = rc->GetLocalVar(i);
        v.SetInt(v.GetInt() + 1);
        return xTransformNode::RenderTransform(ss, rc, parent);
    }
    // -1 when the context holds no record for this node, i.e. it never rendered there.
    int Count(xRenderContext& rc)
    {
        int i = rc.FindLocalVar(this);
        return i < 0 ? -1 : rc.GetLocalVar(i).GetInt();
    }
    int deaths = 0;
};

class SceneTest : public GlTest {
protected:
    // The render path file is named before Open, which loads it, and it is read through the "data"
    // assign set just above.
    void SetUp() override
    {
        GlTest::SetUp();
        x_addpackages(ks);
        vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("data", X_HOME_DIR "/data"));
        Open();
        scene = static_cast<xSceneServer*>(ks->New("xsceneserver", "/sys/servers/scene"));
        scene->SetRenderPathFilename("data:shaders/dx7_renderpath.xml");
        ASSERT_TRUE(scene->Open());
    }
    void TearDown() override
    {
        if (xRoot* usr = ks->Lookup("/usr")) usr->Release();
        if (scene) {
            // A test that stopped between BeginScene and EndScene leaves the scene open; it is
            // closed before the server is released.
            if (scene->InBeginScene()) scene->EndScene();
            scene->Release();
        }
        if (vars) vars->Release();
        GlTest::TearDown();
    }
    xTransformNode* Node(const char* path)
    {
        return static_cast<xTransformNode*>(ks->New("xtransformnode", path));
    }
    // One full frame: begin with the camera (identity by default), attach the contexts in order,
    // end.
    void Frame(std::vector<xRenderContext*> contexts, const matrix44& camera = matrix44())
    {
        ASSERT_TRUE(scene->BeginScene(camera));
        for (xRenderContext* rc : contexts) scene->Attach(rc);
        scene->EndScene();
    }
    // Each group's parent index, in group creation order; roots are -1.
    std::vector<int> Parents()
    {
        std::vector<int> p;
        for (int i = 0; i < scene->GetNumGroups(); i++) p.push_back(scene->GetGroup(i).parentIndex);
        return p;
    }
    // Row vector times matrix, with the translation in row 3; only the identity would give (2, 0,
    // 0) back for (2, 0, 0).
    static vector3 Apply(const matrix44& m, const vector3& p)
    {
        return vector3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                       p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                       p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
    }

    xVariableServer* vars = nullptr;
    xSceneServer* scene = nullptr;
};

// Groups are made depth first, per context. d's translation is a's (10, 0, 0) plus its own (0, 1,
// 0), and in the second context the (0, 0, 5) of the context's transform is added.
TEST_F(SceneTest, GroupsOfANestedTreeAndTwoContexts)
{
    xTransformNode* a = Node("/usr/a");
    Node("/usr/a/b");
    Node("/usr/a/b/c");
    xTransformNode* d = Node("/usr/a/d");
    a->SetPosition(vector3(10, 0, 0));
    d->SetPosition(vector3(0, 1, 0));
    xRenderContext one, two;
    one.SetRootNode(a);
    two.SetRootNode(a);
    matrix44 placed;
    placed.SetTranslation(vector3(0, 0, 5));
    two.SetTransform(placed);
    Frame({&one, &two});
    // a b c d, then a b c d of the second context: roots -1, the sibling d
    // after b's EndGroup again below a.
    EXPECT_EQ((std::vector<int>{-1, 0, 1, 0, -1, 4, 5, 4}), Parents());
    EXPECT_EQ(vector3(10, 1, 0), scene->GetGroup(3).modelTransform.GetTranslation());
    // The root group's parent matrix is its context's transform.
    EXPECT_EQ(vector3(10, 1, 5), scene->GetGroup(7).modelTransform.GetTranslation());
    EXPECT_EQ(&two, scene->GetGroup(7).renderContext);
    EXPECT_EQ(0, scene->GetStackDepth());
}

// SetModelTransform changes group 1, the last one begun, and leaves its parent, group 0, at the
// origin.
TEST_F(SceneTest, SetModelTransformWritesTheGroupCreatedLast)
{
    xTransformNode* a = Node("/usr/a");
    xRenderContext rc;
    rc.SetRootNode(a);
    ASSERT_TRUE(scene->BeginScene(matrix44()));
    scene->BeginGroup(a, &rc);
    scene->BeginGroup(Node("/usr/a/b"), &rc);
    matrix44 m;
    m.SetTranslation(vector3(7, 0, 0));
    scene->SetModelTransform(m);
    EXPECT_EQ(vector3(7, 0, 0), scene->GetGroup(1).modelTransform.GetTranslation());
    EXPECT_EQ(vector3(0, 0, 0), scene->GetGroup(0).modelTransform.GetTranslation());
    scene->EndGroup();
    scene->EndGroup();
    scene->EndScene();
}

// Scaling is (p - pivot) * 2 + pivot: the pivot (1, 0, 0) stays put, and (2, 0, 0) gives (1, 0, 0)
// * 2 + (1, 0, 0) = (3, 0, 0). For the rotation, (2, 0, 0) - (1, 0, 0) turned 90 degrees about z
// is (0, 1, 0); adding the pivot and the position gives (1, 1, 5).
TEST_F(SceneTest, ScaleAboutAPivot)
{
    xTransformNode* n = Node("/usr/a");
    n->SetScale(vector3(2, 2, 2));
    n->SetScalePivot(vector3(1, 0, 0));
    EXPECT_TRUE(Apply(n->GetMatrix(), vector3(1, 0, 0)).IsEqual(vector3(1, 0, 0), 1e-6f));
    EXPECT_TRUE(Apply(n->GetMatrix(), vector3(2, 0, 0)).IsEqual(vector3(3, 0, 0), 1e-6f));
    // With a rotate pivot and a position: ((p - rp) R + rp) + position.
    xTransformNode* r = Node("/usr/r");
    r->SetEuler(vector3(0, 0, x_deg2rad(90)));
    r->SetRotatePivot(vector3(1, 0, 0));
    r->SetPosition(vector3(0, 0, 5));
    EXPECT_TRUE(Apply(r->GetMatrix(), vector3(2, 0, 0)).IsEqual(vector3(1, 1, 5), 1e-5f));
}

// The first frame runs the animators in group order, b before c. With b inactive, only a's group
// is made, and neither b's nor c's animator runs.
TEST_F(SceneTest, AnInactiveNodeAttachesNothingAndRunsNoAnimators)
{
    std::vector<std::string> log;
    xTransformNode* a = Node("/usr/a");
    xTransformNode* b = Node("/usr/a/b");
    Node("/usr/a/b/c")->AddAnimator("/usr/anim");
    b->AddAnimator("/usr/anim");
    auto* anim = new NotingAnimator(xSceneNode::Transform, &log);
    ks->GetRoot()->Find("usr")->AddTail(anim);
    anim->SetName("anim");
    xRenderContext rc;
    rc.SetRootNode(a);
    Frame({&rc});
    EXPECT_EQ(3, scene->GetNumGroups());
    EXPECT_EQ((std::vector<std::string>{"anim@b", "anim@c"}), log);
    b->SetActive(false);
    log.clear();
    Frame({&rc});
    EXPECT_EQ(1, scene->GetNumGroups());
    EXPECT_TRUE(log.empty());
}

// The group takes the camera's translation (4, 5, 6) but not its 90 degree turn about y: a turned
// matrix would not have 0 in m[0][2].
TEST_F(SceneTest, LockViewerFollowsCameraMovesNotTurns)
{
    xTransformNode* a = Node("/usr/a");
    a->SetLockViewer(true);
    a->SetScale(vector3(2, 2, 2));
    xRenderContext rc;
    rc.SetRootNode(a);
    matrix44 camera;
    camera.RotateY(x_deg2rad(90));
    camera.SetTranslation(vector3(4, 5, 6));
    Frame({&rc}, camera);
    const matrix44& m = scene->GetGroup(0).modelTransform;
    EXPECT_TRUE(m.GetTranslation().IsEqual(vector3(4, 5, 6), 1e-5f));
    // Not turned: the node's own scale only.
    EXPECT_FLOAT_EQ(2, m.m[0][0]);
    EXPECT_FLOAT_EQ(0, m.m[0][2]);
}

// The id is the scene's frame count, starting at 0, and it also counts frames where this context
// was not attached: the third frame gives 2.
TEST_F(SceneTest, FrameIdsCountFramesFromZero)
{
    xRenderContext rc;
    rc.SetRootNode(Node("/usr/a"));
    EXPECT_EQ(xRenderContext::NeverEvaluated, rc.GetFrameId());
    Frame({&rc});
    EXPECT_EQ(0u, rc.GetFrameId());
    Frame({});
    Frame({&rc});
    EXPECT_EQ(2u, rc.GetFrameId());
}

// Every leaf's parent is group 0, and the last group (index 70000) holds leaf 69999 at x 69999.
TEST_F(SceneTest, SeventyThousandLeavesInOneFrame)
{
    xTransformNode* a = Node("/usr/a");
    for (int i = 0; i < 70000; i++) {
        // Named apart: the children's name index would put 70,000 empty
        // names in one chain.
        auto* leaf = new xTransformNode;
        leaf->SetName(("leaf" + std::to_string(i)).c_str());
        leaf->SetPosition(vector3((float)i, 0, 0));
        a->AddTail(leaf);
    }
    xRenderContext rc;
    rc.SetRootNode(a);
    Frame({&rc});
    ASSERT_EQ(70001, scene->GetNumGroups());
    EXPECT_EQ(0, scene->GetGroup(70000).parentIndex);
    EXPECT_EQ(vector3(69999, 0, 0), scene->GetGroup(70000).modelTransform.GetTranslation());
}

// By hand, p and q render once in one, and q once in two. The frame for two then renders both,
// which gives q 2 and p 1 there.
TEST_F(SceneTest, LocalVariablesAreKeyedByNodeAndNotCopied)
{
    xTransformNode* a = Node("/usr/a");
    auto* p = new CountingNode;
    auto* q = new CountingNode;
    a->AddTail(p);
    a->AddTail(q);
    p->SetName("p");
    q->SetName("q");
    xRenderContext one, two;
    one.SetRootNode(a);
    two.SetRootNode(a);
    // Records made in opposite orders in the two contexts.
    ASSERT_TRUE(scene->BeginScene(matrix44()));
    scene->BeginGroup(p, &one);
    scene->EndGroup();
    scene->BeginGroup(q, &one);
    scene->EndGroup();
    scene->BeginGroup(q, &two);
    scene->EndGroup();
    scene->EndScene();
    Frame({&two});
    EXPECT_EQ(1, p->Count(one));
    EXPECT_EQ(1, q->Count(one));
    EXPECT_EQ(1, p->Count(two));
    EXPECT_EQ(2, q->Count(two));

    // A copy takes the rest but no records; its nodes make their own.
    xRenderContext copy;
    // The copy keeps the root node but gets no records. Its frame makes p a record of 1 and leaves
    // two's record at 1.
    copy = two;
    EXPECT_EQ(-1, copy.FindLocalVar(p));
    EXPECT_EQ(a, copy.GetRootNode());
    Frame({&copy});
    EXPECT_EQ(1, p->Count(copy));
    EXPECT_EQ(1, p->Count(two));

    // Each object is freed once: at RenderContextDestroyed, then never
    // again when the context dies.
    a->RenderContextDestroyed(&one);
    EXPECT_EQ(1, p->deaths);
    EXPECT_EQ(-1, one.FindLocalVar(p));
    {
        xRenderContext gone(two);
        Frame({&gone});
    }
    EXPECT_EQ(2, p->deaths);
}

TEST_F(SceneTest, NodeReleaseAndAnimatorTypes)
{
    std::vector<std::string> log;
    xTransformNode* a = Node("/usr/a");
    // No animators: a null context passes.
    a->Animate(xSceneNode::Transform, nullptr);
    for (int type : {1, 2}) {
        auto* anim = new NotingAnimator(type, &log);
        ks->GetRoot()->Find("usr")->AddTail(anim);
        anim->SetName(type == 1 ? "t" : "s");
    }
    a->AddAnimator("../s");
    a->AddAnimator("../t");
    xRenderContext rc;
    a->Animate(xSceneNode::Transform, &rc);
    // Only t, made with type 1, ran for the Transform call, although s was added first.
    EXPECT_EQ((std::vector<std::string>{"t@a"}), log);

    // An AddRef followed by a Release leaves the loaded resources valid.
    ASSERT_TRUE(a->LoadResources());
    a->AddRef();
    a->Release();
    EXPECT_TRUE(a->AreResourcesValid());
}

}  // namespace
