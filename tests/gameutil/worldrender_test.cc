//------------------------------------------------------------------------------
//  The world objects drawn through a scene server: what a render hands
//  over, the world box from the node's box, gliding objects, and the
//  scene renderer's free-standing objects.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "gameutil/gameutilpackage.h"
#include "gameutil/gfxobject.h"
#include "gameutil/interpolatedgfxobject.h"
#include "gameutil/scenerenderer.h"
#include "gameutil/recordingscene.h"
#include "resource/xshaderstate.h"
#include "script/xscriptpackage.h"
#include "variable/xvariablepackage.h"
#include "variable/xvariableserver.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <cmath>
#include <string>

class WorldRenderTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addscriptpackage);
        ks->AddPackage(x_addvariablepackage);
        ks->AddPackage(x_addgameutilpackage);
        ASSERT_TRUE(ks->New("xtclserver", "/sys/servers/script"));
        scene = RecordingSceneServer::Install(ks);
        ASSERT_TRUE(scene);
    }
    void TearDown() override
    {
        for (const char* p : {"/game", "/usr", "/resource", "/sys/servers/scene", "/sys/servers/variable"}) {
            if (xRoot* o = ks->Lookup(p)) o->Release();
        }
        KernelTest::TearDown();
    }
    void Variables() { ASSERT_TRUE(ks->New("xvariableserver", "/sys/servers/variable")); }
    // A counting node with a box, at the path.
    CountingNode* Node(const char* path, const bbox3& box = bbox3(vector3(0, 1, 0), vector3(1, 1, 2)))
    {
        CountingNode* n = static_cast<CountingNode*>(ks->New("countingnode", path));
        n->SetLocalBox(box);
        return n;
    }
    const xVariable* Var(GfxObject& g, const char* name)
    {
        xVariable::Handle h = xVariableServer::Instance()->GetVariableHandleByName(name);
        return g.GetRenderContext().GetVariableContext().GetVariable(h);
    }

    xtest::CaptureLog log;
    RecordingSceneServer* scene = nullptr;
};

TEST_F(WorldRenderTest, ARenderAttachesItsContextWithTheFramesValues)
{
    Variables();
    CountingNode* node = Node("/resource/haus");
    GfxObject g;
    g.SetResource("/resource/haus", false);
    // The four variables stand in the context from the start, at zero.
    ASSERT_TRUE(Var(g, "sunDirection"));
    EXPECT_EQ(4, g.GetRenderContext().GetVariableContext().GetNumVariables());
    EXPECT_EQ(0.0f, Var(g, "time")->GetFloat());

    g.SetTime(3.5);
    g.SetPosition(vector3(10.0f, 0.0f, -20.0f));
    g.SetShaderOverride("MatDiffuse", vector4(1.0f, 0.0f, 0.0f, 0.5f));
    g.Render();
    g.Render();
    // One attach per render; the root is set and introduced once.
    ASSERT_EQ(2u, scene->attached.size());
    EXPECT_EQ(&g.GetRenderContext(), scene->attached[1].context);
    EXPECT_EQ(node, scene->attached[0].root);
    EXPECT_EQ(1, node->contextsCreated);
    EXPECT_EQ(10.0f, scene->attached[1].transform.m[3][0]);
    EXPECT_EQ(-20.0f, scene->attached[1].transform.m[3][2]);

    EXPECT_EQ(3.5f, Var(g, "time")->GetFloat());
    const xFloat4 wind = Var(g, "wind")->GetFloat4();
    EXPECT_EQ(1.0f, wind.x);
    EXPECT_EQ(1.0f, wind.w);
    EXPECT_NEAR(g.GetShaderWindDirection(), Var(g, "windDirection")->GetFloat(), 1e-6);
    EXPECT_EQ(0.0f, Var(g, "sunDirection")->GetFloat());
    const xShaderParams& overrides = g.GetRenderContext().GetShaderOverrides();
    ASSERT_TRUE(overrides.IsParameterValid(xShaderState::MatDiffuse));
    EXPECT_EQ(0.5f, overrides.GetArg(xShaderState::MatDiffuse).GetFloat4().w);
    // A removed override stops overriding at the next render.
    g.RemoveShaderOverride("MatDiffuse");
    g.Render();
    EXPECT_FALSE(g.GetRenderContext().GetShaderOverrides().IsParameterValid(xShaderState::MatDiffuse));

    // A copy binds on its own and takes neither root nor per-node records.
    GfxObject copy;
    copy = g;
    EXPECT_EQ(nullptr, copy.GetRenderContext().GetRootNode());
    EXPECT_EQ(0, copy.GetRenderContext().GetNumLocalVars());
    copy.Render();
    EXPECT_EQ(2, node->contextsCreated);
    EXPECT_EQ(&copy.GetRenderContext(), scene->attached.back().context);
}

TEST_F(WorldRenderTest, WithoutAVariableServerARenderWritesNoVariables)
{
    Node("/resource/haus");
    GfxObject g;
    g.SetResource("/resource/haus", false);
    g.SetTime(1.0);
    g.Render();
    EXPECT_EQ(0, g.GetRenderContext().GetVariableContext().GetNumVariables());
    EXPECT_EQ(1u, scene->attached.size());
    EXPECT_EQ(1.0f, g.GetShaderTime());
}

TEST_F(WorldRenderTest, TheWorldBoxIsTheNodesBoxTurnedAndMoved)
{
    Node("/resource/haus", bbox3(vector3(0.0f, 1.5f, 0.0f), vector3(1.0f, 1.5f, 2.0f)));
    GfxObject g;
    g.SetResource("/resource/haus", false);
    g.SetRotation(vector3(0.0f, 1.5707964f, 0.0f));
    g.SetPosition(vector3(10.0f, 0.0f, 5.0f));
    const bbox3& box = g.GetWorldBox();
    EXPECT_EQ(bbox3(vector3(0.0f, 1.5f, 0.0f), vector3(1.0f, 1.5f, 2.0f)).vmin, g.GetLocalBox().vmin);
    // A quarter turn about y swaps the x and z extents.
    EXPECT_NEAR(8.0f, box.vmin.x, 1e-4);
    EXPECT_NEAR(12.0f, box.vmax.x, 1e-4);
    EXPECT_NEAR(0.0f, box.vmin.y, 1e-4);
    EXPECT_NEAR(3.0f, box.vmax.y, 1e-4);
    EXPECT_NEAR(4.0f, box.vmin.z, 1e-4);
    EXPECT_NEAR(6.0f, box.vmax.z, 1e-4);
    // Moving the object moves the box; the node's box is not read again.
    static_cast<xSceneNode*>(ks->Lookup("/resource/haus"))->SetLocalBox(bbox3(vector3(), vector3(100, 100, 100)));
    g.SetPosition(vector3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(2.0f, g.GetWorldBox().vmax.x, 1e-4);
}

TEST_F(WorldRenderTest, AnInterpolatedObjectGlidesBetweenItsTransforms)
{
    Node("/resource/lkw");
    InterpolatedGfxObject g;
    g.SetResource("/resource/lkw", false);
    g.SetDuration(2.0);
    // The move copies the end into the start; the owner turns the new end.
    g.MoveTo(vector3(10.0f, 0.0f, 20.0f));
    g.GetEndTransform().SetEuler(vector3(0.0f, 1.5707964f, 0.0f));
    struct {
        double time;
        float x, z, yawDegrees;
    } cases[] = {
        {0.0, 0.0f, 0.0f, 0.0f},  {1.0, 5.0f, 10.0f, 45.0f}, {2.0, 10.0f, 20.0f, 90.0f},
        {4.0, 10.0f, 20.0f, 90.0f},
    };
    for (const auto& c : cases) {
        g.SetTime(c.time);
        g.Render();
        const matrix44& m = g.GetTransform().GetMatrix();
        EXPECT_NEAR(c.x, m.m[3][0], 1e-4) << c.time;
        EXPECT_NEAR(c.z, m.m[3][2], 1e-4) << c.time;
        // The x axis turned about y by the yaw.
        EXPECT_NEAR(std::cos(c.yawDegrees * 3.14159265f / 180.0f), m.m[0][0], 1e-4) << c.time;
        EXPECT_FALSE(g.GetTransform().IsEulerMode());
    }

    // A new move half-way through starts from the previous end, not from
    // where the object stands.
    g.SetTime(5.0);
    g.MoveTo(vector3(30.0f, 0.0f, 20.0f));
    g.SetTime(6.0);
    g.Render();
    EXPECT_NEAR(20.0f, g.GetTransform().GetMatrix().m[3][0], 1e-4);
    EXPECT_EQ(5.0, g.GetStartTime());
}

TEST_F(WorldRenderTest, TheWayIsHeldBetweenStartAndEnd)
{
    // Each was a fault: a clock behind the start ran the object backwards,
    // a duration of 0 divided by zero, a negative one ran it backwards too.
    struct {
        double duration, start, now;
        float x;
    } cases[] = {
        {2.0, 4.0, 3.0, 0.0f},
        {0.0, 4.0, 4.0, 10.0f},
        {0.0, 4.0, 3.0, 10.0f},
        {-2.0, 4.0, 5.0, 10.0f},
    };
    Node("/resource/lkw");
    for (const auto& c : cases) {
        InterpolatedGfxObject g;
        g.SetResource("/resource/lkw", false);
        g.SetDuration(c.duration);
        g.SetTime(c.start);
        g.MoveTo(vector3(10.0f, 0.0f, 0.0f));
        g.SetTime(c.now);
        g.Render();
        EXPECT_EQ(c.x, g.GetTransform().GetMatrix().m[3][0]) << c.duration << " " << c.now;
    }
}

TEST_F(WorldRenderTest, TheSceneRendererNumbersItsObjectsAndAttachesOnlyWhatItHolds)
{
    Variables();
    xtest::TempDir dir;
    const std::string file = dir.File("baum.n2");
    xtest::WriteFile(file, "# $parser:xtclserver$ $class:xtransformnode$\n.setposition 1 2 3\n# Eof\n");
    const std::string light = dir.File("licht.n2");
    xtest::WriteFile(light, "# $parser:xtclserver$ $class:xscenenode$\n# Eof\n");

    SceneRenderer* sr = static_cast<SceneRenderer*>(ks->New("scenerenderer", "/game/scenerenderer"));
    ASSERT_TRUE(sr);
    xRoot* root = ks->Lookup("/usr/scene");
    ASSERT_TRUE(root && root->IsA("xscenenode"));
    EXPECT_EQ(root, sr->GetRenderContext().GetRootNode());
    xVariableServer* vs = xVariableServer::Instance();
    xVariableContext& vc = sr->GetRenderContext().GetVariableContext();
    EXPECT_EQ(1.0f, vc.GetVariable(vs->GetVariableHandleByName("wind"))->GetFloat4().x);
    sr->SetTime(7.25);
    EXPECT_EQ(7.25f, vc.GetVariable(vs->GetVariableHandleByName("time"))->GetFloat());

    // Empty, nothing is attached; clearing an empty scene does nothing.
    sr->Clear();
    sr->Render();
    EXPECT_TRUE(scene->attached.empty());

    xRoot* first = sr->LoadObject(file.c_str());
    xRoot* second = sr->LoadObject(file.c_str());
    EXPECT_STREQ("baum0", first->GetName());
    EXPECT_STREQ("baum1", second->GetName());
    EXPECT_EQ(root, first->GetParent());
    sr->Render();
    ASSERT_EQ(1u, scene->attached.size());
    EXPECT_EQ(root, scene->attached[0].root);
    X_EXPECT_FATAL(sr->LoadObject(light.c_str()), "xtransformnode");

    // A child that somebody else still holds used to stay first for ever;
    // it now leaves the scene and lives on with its holder.
    second->AddRef();
    sr->Clear();
    EXPECT_EQ(nullptr, root->GetHead());
    EXPECT_EQ(nullptr, second->GetParent());
    second->Release();
    // The numbers go on after a clear.
    EXPECT_STREQ("baum2", sr->LoadObject(file.c_str())->GetName());

    // Without its root the renderer cannot clear.
    ks->Lookup("/usr/scene")->Release();
    X_EXPECT_FATAL(sr->Clear(), "no target object '/usr/scene'");
}

TEST_F(WorldRenderTest, LoadedLooksAreCopiesOfTheirOwnEvenInsideAConfinedLoad)
{
    xtest::TempDir dir;
    const std::string file = dir.File("haus.n2");
    xtest::WriteFile(file, "# $parser:xtclserver$ $class:xtransformnode$\n.setlocalbox 0 1 0 5 1 5\n# Eof\n");
    // A level loads confined to its own subtree, and placing its buildings
    // binds their looks: the shipped files load below "/resource" all the
    // same, and the confinement stands again afterwards.
    xRoot* state = ks->New("xroot", "/game/state");
    ks->PushConfinement(state);
    GfxObject first, second;
    first.SetResource(file.c_str(), true);
    second.SetResource(file.c_str(), true);
    ASSERT_TRUE(first.BindResource());
    // The second building of a kind used to fail: the name was taken.
    ASSERT_TRUE(second.BindResource());
    EXPECT_TRUE(ks->IsConfined());
    EXPECT_EQ(state, ks->GetConfinementRoot());
    ks->PopConfinement();
    EXPECT_STREQ("haus", first.GetNode()->GetName());
    EXPECT_STREQ("haus_1", second.GetNode()->GetName());
    EXPECT_EQ(5.0f, second.GetWorldBox().vmax.x);
    {
        GfxObject third;
        third.SetResource(file.c_str(), true);
        ASSERT_TRUE(third.BindResource());
        EXPECT_STREQ("haus_2", third.GetNode()->GetName());
    }
    // Each owns its copy: the third one's went with it.
    EXPECT_EQ(nullptr, ks->Lookup("/resource/haus_2"));
    EXPECT_NE(nullptr, ks->Lookup("/resource/haus_1"));
}
