//------------------------------------------------------------------------------
//  Skin shape and shadow nodes in the scene server on the offscreen
//  driver: fragments drawn with their palettes, one skeleton per render
//  context, the distances within which shadows are cast, shared casters,
//  the faults they survive and their saved forms. The strip meshes and
//  the walk animation are those of the demo walker (content/meshgen,
//  content/animgen).
//------------------------------------------------------------------------------
#include "scene/shadingfixture.h"
#include "scene/xshadownode.h"
#include "deformers/xskinanimator.h"
#include "deformers/xskinshapenode.h"
#include "deformers/xshadowskinshapenode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "mathlib/mathexpect.h"
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"

namespace {

// The walker of the demo, red and unlit, in a folder of its own.
std::string Walker(const std::string& skinAnimator = "../anim")
{
    std::string s =
        "# $parser:xtclserver$ $class:xtransformnode$\n"
        "new xskinanimator anim\n"
        "sel anim\n"
        ".setanim \"" X_HOME_DIR "/export/meshes/test/strip_walk.xax2\"\n"
        ".beginjoints 6\n"
        ".setjoint 0 -1 0 0 0 0 0 0 1 1 1 1\n"
        ".setjoint 1 0 0 1 0 0 0 0 1 1 1 1\n"
        ".setjoint 2 1 0 1 0 0 0 0 1 1 1 1\n"
        ".setjoint 3 2 0 1 0 0 0 0 1 1 1 1\n"
        ".setjoint 4 3 0 1 0 0 0 0 1 1 1 1\n"
        ".setjoint 5 0 0.5 0 0 0 0 0 1 1 1 1\n"
        ".endjoints\n"
        ".beginstates 1\n.setstate 0 0 0\n.beginclips 0 1\n.setclip 0 0 time\n.endclips 0\n.endstates\n"
        "sel ..\n"
        "new xskinshapenode skin\n"
        "sel skin\n"
        ".setshader \"colr\" \"shaders:skin.fx\"\n"
        ".setvector \"MatDiffuse\" 1 0 0 1\n"
        ".settexture \"DiffMap0\" \"textures:test/checker.png\"\n"
        ".setmesh \"meshes:strip.xvx2\"\n"
        ".setskinanimator \"" + skinAnimator + "\"\n"
        ".beginfragments 2\n"
        ".setfraggroupindex 0 0\n.beginjointpalette 0 3\n.setjointindices 0 0 0 1 2 0 0 0 0 0\n.endjointpalette 0\n"
        ".setfraggroupindex 1 1\n.beginjointpalette 1 5\n.setjointindices 1 0 2 3 4 1 5 0 0 0\n.endjointpalette 1\n"
        ".endfragments\n"
        "sel ..\n"
        "new xshadowskinshapenode shadow\n"
        "sel shadow\n"
        ".setmesh \"meshes:strip_shadow.xvx2\"\n"
        ".setskinanimator \"" + skinAnimator + "\"\n"
        "sel ..\n";
    return s;
}

class SkinNodeTest : public ShadingTest {
protected:
    void SetUp() override
    {
        ShadingTest::SetUp();
        timeHandle = vars->GetVariableHandleByName("time");
        ASSERT_TRUE(ks->New("xanimationserver", "/sys/servers/anim"));
        OpenScene();
    }
    void TearDown() override
    {
        for (auto& rc : contexts) rc->GetRootNode()->RenderContextDestroyed(rc.get());
        contexts.clear();
        if (xRoot* usr = ks->Lookup("/usr")) usr->Release();
        if (xRoot* anim = ks->Lookup("/sys/servers/anim")) anim->Release();
        ShadingTest::TearDown();
    }
    // Loads an object file made of the text below "/usr".
    xTransformNode* Load(const std::string& name, const std::string& text)
    {
        if (!ks->Lookup("/usr")) ks->New("xroot", "/usr");
        const std::string file = dir.File(name + ".n2");
        xtest::WriteFile(file, text);
        ks->PushCwd(ks->Lookup("/usr"));
        xRoot* o = ks->Load(file.c_str());
        ks->PopCwd();
        EXPECT_TRUE(o) << text;
        return static_cast<xTransformNode*>(o);
    }
    xRenderContext* TimedContext(xSceneNode* root, const vector3& p, float t)
    {
        xRenderContext* rc = Context(root, p);
        rc->GetVariableContext().AddVariable(xVariable(timeHandle, t));
        return rc;
    }
    // Whether the node writes shadow volume coordinates under the model
    // matrix, with the camera at the origin.
    bool Casts(xSceneNode* node, xRenderContext* rc, const matrix44& model)
    {
        gfx->SetTransform(xGfxServer2::View, matrix44());
        EXPECT_TRUE(gfx->BeginScene());
        shadow->SetShowShadows(true);
        EXPECT_TRUE(shadow->BeginScene());
        shadow->BeginLight(xShadowServer::DirectionalLight, vector3(0.3f, 1.0f, 0.2f));
        float* p = nullptr;
        int before = 0, after = 0;
        shadow->GetCoordBuffer(xShadowServer::ZPass, p, before);
        shadow->SetCoordBuffer(xShadowServer::ZPass, p, before);
        node->RenderShadowVolume(scene, rc, model);
        shadow->GetCoordBuffer(xShadowServer::ZPass, p, after);
        shadow->SetCoordBuffer(xShadowServer::ZPass, p, after);
        shadow->EndLight();
        shadow->EndScene();
        gfx->EndScene();
        return after != before;
    }
    static matrix44 At(const vector3& p)
    {
        matrix44 m;
        m.SetTranslation(p);
        return m;
    }

    xVariable::Handle timeHandle = xVariable::InvalidHandle;
};

TEST_F(SkinNodeTest, ContextsDrawTheirOwnSkeletonsThroughTheFragmentPalettes)
{
    xTransformNode* walker = Load("walker", Walker());
    Load("light", "# $parser:xtclserver$ $class:xlightnode$\n"
                  ".setposition 0 0 20\n.setvector \"LightAmbient\" 1 1 1 1\n.setvector \"LightDiffuse\" 0 0 0 1\n");
    auto* skin = static_cast<xSkinShapeNode*>(ks->Lookup("/usr/walker/skin"));
    auto* anim = static_cast<xSkinAnimator*>(ks->Lookup("/usr/walker/anim"));
    Context(ks->Lookup("/usr/light") ? static_cast<xSceneNode*>(ks->Lookup("/usr/light")) : walker);
    // The clip weighs as much as the time: half a second into the sway in
    // the first context (a quarter of its loop), nothing in the second.
    xRenderContext* left = TimedContext(walker, vector3(-3, -2, 0), 0.0f);
    xRenderContext* right = TimedContext(walker, vector3(3, -2, 0), 0.0f);
    shadow->SetShowShadows(false);
    // Shapes draw from their second frame: the characters start at 0 s.
    Frame();
    Frame();
    left->GetVariableContext().GetVariable(timeHandle)->SetFloat(0.5f);
    ASSERT_TRUE(scene->BeginScene(camera));
    for (auto& rc : contexts) scene->Attach(rc.get());
    scene->RenderScene();
    // Two fragments per context, one draw each.
    EXPECT_EQ(4, gfx->GetFrameDrawCalls()) << log.text;
    scene->EndScene();
    scene->PresentScene();
    // The process-wide palette holds the second fragment's five joints of
    // the context drawn last; the first fragment's three never reached
    // beyond them.
    const xCharSkeleton* s = anim->GetContextCharacter(right) ? &anim->GetContextCharacter(right)->GetSkeleton()
                                                               : nullptr;
    ASSERT_NE(nullptr, s);
    const xCharSkeleton* sl = &anim->GetContextCharacter(left)->GetSkeleton();
    const xCharSkeleton* last = skin->GetCharSkeleton();
    ASSERT_TRUE(last == s || last == sl);
    const int palette[] = {2, 3, 4, 1, 5};
    for (int k = 0; k < 5; k++) {
        ExpectMatrix(last->GetJointAt(palette[k]).GetSkinMatrix44(), xCharSkinRenderer::GetPaletteMatrices()[k], 0.0f);
    }
    EXPECT_EQ(matrix44(), xCharSkinRenderer::GetPaletteMatrices()[5]);
    // The left walker has swayed (its top joint turned off the strip's
    // axis); the right one, whose clip weighs nothing, keeps its bind pose.
    EXPECT_GT(std::fabs(sl->GetJointAt(4).GetMatrix().GetTranslation().x), 0.3f);
    EXPECT_EQ(matrix44(), s->GetJointAt(4).GetSkinMatrix44());
    // Both strips are drawn, red near their foot.
    for (int x : {400 - 156, 400 + 156}) {
        std::vector<int> rgb = RgbAt(x, 380);
        EXPECT_GT(rgb[0], 100) << x;
        EXPECT_LT(rgb[1], 60) << x;
    }
}

TEST_F(SkinNodeTest, WithoutAnAnimatorNothingIsDrawnOrCast)
{
    xTransformNode* walker = Load("walker", Walker("../nosuch"));
    xRenderContext* rc = TimedContext(walker, vector3(0, -2, 0), 0.0f);
    shadow->SetShowShadows(false);
    Frame();
    EXPECT_EQ(0, gfx->GetFrameDrawCalls());
    auto* node = static_cast<xShadowSkinShapeNode*>(ks->Lookup("/usr/walker/shadow"));
    EXPECT_FALSE(Casts(node, rc, At(vector3(0, 0, -5))));
    EXPECT_NE(nullptr, node->GetShadowCaster());
}

TEST_F(SkinNodeTest, SkinnedShadowsStopAtTwentyUnits)
{
    xTransformNode* walker = Load("walker", Walker());
    xRenderContext* rc = TimedContext(walker, vector3(), 0.0f);
    rc->SetFrameId(0);
    auto* node = static_cast<xShadowSkinShapeNode*>(ks->Lookup("/usr/walker/shadow"));
    EXPECT_TRUE(Casts(node, rc, At(vector3(0, 0, -19.9f))));
    EXPECT_FALSE(Casts(node, rc, At(vector3(0, 0, -20.0f))));
    EXPECT_FALSE(Casts(node, rc, At(vector3(12, 0, -16))));
    ASSERT_NE(nullptr, node->GetCharSkeleton());
    // A skeleton without the joints the mesh names casts nothing.
    Load("short", "# $parser:xtclserver$ $class:xskinanimator$\n.beginjoints 2\n");
    node->SetSkinAnimator("/usr/short");
    rc->SetFrameId(1);
    EXPECT_FALSE(Casts(node, rc, At(vector3(0, 0, -5))));
    EXPECT_TRUE(log.Has("mesh 'meshes:strip_shadow.xvx2' names joint 2, the skeleton has 2")) << log.text;
}

TEST_F(SkinNodeTest, RigidShadowsOfSmallObjectsStopBeyondFiftyUnits)
{
    xTransformNode* root = Load("rigid", "# $parser:xtclserver$ $class:xtransformnode$\n"
                                         "new xshadownode cube\n/usr/rigid/cube.setmesh \"meshes:cube.xvx2\"\n"
                                         "new xshadownode box3\n/usr/rigid/box3.setmesh \"meshes:cube.xvx2\"\n"
                                         "/usr/rigid/box3.setlocalbox 0 0 0 1.5 0 0\n"
                                         "new xshadownode box29\n/usr/rigid/box29.setmesh \"meshes:cube.xvx2\"\n"
                                         "/usr/rigid/box29.setlocalbox 0 0 0 1.45 0 0\n"
                                         "new xshadownode none\n");
    xRenderContext* rc = Context(root);
    struct Case {
        const char* node;
        float distance;
        bool casts;
    } cases[] = {
        {"cube", 80.0f, true},   // the cube's own box: diagonal 2 sqrt 3
        {"box3", 51.0f, true},   // diagonal exactly 3
        {"box29", 51.0f, false}, // diagonal 2.9
        {"box29", 50.0f, true},
        {"none", 1.0f, false},   // no mesh: no caster
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        auto* node = static_cast<xShadowNode*>(ks->Lookup((std::string("/usr/rigid/") + c.node).c_str()));
        EXPECT_EQ(c.casts, Casts(node, rc, At(vector3(0, 0, -c.distance))));
    }
    auto* cube = static_cast<xShadowNode*>(ks->Lookup("/usr/rigid/cube"));
    auto* box3 = static_cast<xShadowNode*>(ks->Lookup("/usr/rigid/box3"));
    EXPECT_EQ(nullptr, static_cast<xShadowNode*>(ks->Lookup("/usr/rigid/none"))->GetShadowCaster());
    // Nodes naming one mesh share its caster; unloading one keeps it for
    // the other.
    xShadowCaster* caster = cube->GetShadowCaster();
    ASSERT_NE(nullptr, caster);
    EXPECT_EQ(caster, box3->GetShadowCaster());
    cube->UnloadResources();
    EXPECT_EQ(nullptr, cube->GetShadowCaster());
    EXPECT_TRUE(caster->IsLoaded());
    EXPECT_TRUE(Casts(box3, rc, At(vector3(0, 0, -5))));
    // A new mesh drops the caster and loads its own at the next cast.
    box3->SetMesh("meshes:quad.xvx2");
    EXPECT_FALSE(box3->AreResourcesValid());
    EXPECT_EQ(nullptr, box3->GetShadowCaster());
    EXPECT_TRUE(Casts(box3, rc, At(vector3(0, 0, -5))));
    EXPECT_NE(caster, box3->GetShadowCaster());
    // A mesh file that does not exist is reported and casts nothing.
    box3->SetMesh("meshes:nosuch.xvx2");
    EXPECT_FALSE(Casts(box3, rc, At(vector3(0, 0, -5))));
    EXPECT_TRUE(log.Has("xShadowNode: Error loading shadow mesh 'meshes:nosuch.xvx2'")) << log.text;
}

TEST_F(SkinNodeTest, SavedNodesWriteWhatLoadsThemBack)
{
    Load("walker", Walker());
    Load("rigid", "# $parser:xtclserver$ $class:xshadownode$\n.setmesh \"meshes:cube.xvx2\"\n.setgroupindex 1\n");
    // A palette of 10 saves as two blocks of eight, the second padded.
    auto* skin = static_cast<xSkinShapeNode*>(ks->Lookup("/usr/walker/skin"));
    skin->BeginJointPalette(1, 10);
    const int a[8] = {1, 2, 3, 4, 5, 1, 2, 3};
    const int b[8] = {4, 5, 9, 9, 9, 9, 9, 9};
    skin->SetJointIndices(1, 0, a);
    skin->SetJointIndices(1, 8, b);
    EXPECT_EQ(5, skin->GetJointIndex(1, 9));
    ks->Lookup("/usr/walker")->SaveAs(dir.File("w.n2").c_str());
    const std::string w = xtest::ReadFile(dir.File("w.n2"));
    EXPECT_NE(std::string::npos, w.find(".setskinanimator \"../anim\"\n\t.beginfragments 2\n")) << w;
    EXPECT_NE(std::string::npos, w.find(".beginjointpalette 1 10\n\t.setjointindices 1 0 1 2 3 4 5 1 2 3\n"
                                        "\t.setjointindices 1 8 4 5 0 0 0 0 0 0\n\t.endjointpalette 1\n"))
        << w;
    EXPECT_NE(std::string::npos, w.find(".setmesh \"meshes:strip_shadow.xvx2\"\n\t.setskinanimator \"../anim\"\n"))
        << w;
    ks->Lookup("/usr/rigid")->SaveAs(dir.File("r.n2").c_str());
    const std::string r = xtest::ReadFile(dir.File("r.n2"));
    EXPECT_NE(std::string::npos, r.find(".setmesh \"meshes:cube.xvx2\"\n.setgroupindex 1\n")) << r;
    // Loaded back, the walker saves the same.
    ks->Lookup("/usr/walker")->Release();
    ks->PushCwd(ks->Lookup("/usr"));
    ASSERT_TRUE(ks->Load(dir.File("w.n2").c_str()));
    ks->PopCwd();
    ks->Lookup("/usr/w")->SaveAs(dir.File("w2.n2").c_str());
    EXPECT_EQ(w, xtest::ReadFile(dir.File("w2.n2")));
}

TEST(WalkerDemo, TheGeneratorsMakeTheCommittedStripAndItsAnimation)
{
    if (!xtest::HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    xtest::TempDir tmp;
    xtest::RunResult r = xtest::Run({"python3", X_HOME_DIR "/content/meshgen", "--out", tmp.Path()});
    ASSERT_EQ(0, r.status) << r.out;
    for (const char* name : {"strip", "strip_shadow"}) {
        const std::string made = xtest::ReadFile(tmp.File(std::string("export/meshes/test/") + name + ".xvx2"));
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_EQ(made, xtest::ReadFile(X_HOME_DIR "/export/meshes/test/" + std::string(name) + ".xvx2")) << name;
        EXPECT_EQ(made, xtest::ReadFile(X_TEST_DATA_DIR "/scene/" + std::string(name) + ".xvx2")) << name;
    }
    r = xtest::Run({"python3", X_HOME_DIR "/content/animgen", "--out", tmp.Path()});
    ASSERT_EQ(0, r.status) << r.out;
    const std::string made = xtest::ReadFile(tmp.File("test/strip_walk.xax2"));
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, xtest::ReadFile(X_HOME_DIR "/export/meshes/test/strip_walk.xax2"));
}

TEST(WalkerDemo, TwoWalkersAndTheirShadowsInTheViewer)
{
    xtest::TempDir tmp;
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"TMPDIR=" + tmp.Path()};
    xtest::RunResult r = xtest::Run({X_HOME_DIR "/bin/linux/xsceneview", "--frames", "100", "--at", "-3,0,0", "--at",
                                     "3,0,0", X_HOME_DIR "/export/gfxlib/demo/walker.x2"},
                                    options);
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Error")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("Warning")) << r.out;
}

}  // namespace
