//------------------------------------------------------------------------------
//  The render path scene server's frame: buckets by sequence shader, their
//  sort, the draw order per shader pass, the lights and the shadow pass,
//  per-instance overrides, and the viewer program's whole frame.
//------------------------------------------------------------------------------
#include "scene/shadingfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xclass.h"
#include "support/xtestprocess.h"
#include <cmath>
#include <cstring>

namespace {

void RegisterAs(xRoot* o, const char* className)
{
    xClass* cl = xKernelServer::Instance()->FindClass(className);
    o->SetClass(cl);
    cl->InstanceCreated();
}

// Notes every draw: the node's name and the x of its model matrix.
class NotingShape : public xShapeNode {
public:
    explicit NotingShape(std::vector<std::string>* l) : log(l) { RegisterAs(this, "xshapenode"); }
    bool RenderGeometry(xSceneServer* ss, xRenderContext* rc) override
    {
        const float x = xGfxServer2::Instance()->GetTransform(xGfxServer2::Model).m[3][0];
        log->push_back(std::string(GetName()) + "@" + std::to_string((int)std::lround(x)));
        return xShapeNode::RenderGeometry(ss, rc);
    }
    std::vector<std::string>* log;
};

class NotingLight : public xLightNode {
public:
    explicit NotingLight(std::vector<std::string>* l) : log(l) { RegisterAs(this, "xlightnode"); }
    bool RenderLight(xSceneServer* ss, xRenderContext* rc, const matrix44& m) override
    {
        log->push_back(GetName());
        return xLightNode::RenderLight(ss, rc, m);
    }
    std::vector<std::string>* log;
};

// A shadow caster that notes its volumes and the light it is drawn for.
class NotingCaster : public xTransformNode {
public:
    explicit NotingCaster(std::vector<std::string>* l) : log(l) { RegisterAs(this, "xtransformnode"); }
    bool HasShadow() override { return true; }
    bool RenderShadowVolume(xSceneServer*, xRenderContext*, const matrix44&) override
    {
        const float x = xGfxServer2::Instance()->GetTransform(xGfxServer2::Light).m[3][0];
        log->push_back(std::string(GetName()) + " lit from " + std::to_string((int)std::lround(x)));
        return true;
    }
    std::vector<std::string>* log;
};

} // namespace

class FrameTest : public ShadingTest {
protected:
    template<class T> T* Adopt(T* node, const char* name)
    {
        xRoot* usr = ks->Lookup("/usr");
        if (!usr) usr = ks->New("xroot", "/usr");
        usr->AddTail(node);
        node->SetName(name);
        return node;
    }
    NotingShape* NotedShape(const char* name, const std::string& effect)
    {
        auto* s = Adopt(new NotingShape(&drawn), name);
        s->SetMesh("meshes:cube.xvx2");
        s->SetShader(xMaterialNode::StringToFourCC("colr"), effect.c_str());
        return s;
    }
    // A shape of the default effect whose every pixel samples the test
    // checker at one point: u 0.0625 is the centre of its first (orange)
    // square, 0.1875 of its second (cream) one.
    xShapeNode* CheckerSquare(const char* path, float u)
    {
        xShapeNode* s = Shape(path, "shaders:default.fx");
        s->SetTexture(xShaderState::DiffMap0, "textures:test/checker.png");
        s->SetUvScale(0, vector2(0, 0));
        s->SetUvPos(0, vector2(u, 0.0625f));
        return s;
    }
    // The bucket of the shape's shader as node names, after a frame's
    // collection, split and sort.
    std::vector<int> Sorted(xShapeNode* any)
    {
        EXPECT_TRUE(scene->BeginScene(camera));
        for (auto& rc : contexts) scene->Attach(rc.get());
        scene->ValidateNodeResources();
        scene->SplitNodes(xMaterialNode::StringToFourCC("colr"));
        scene->SortNodes();
        scene->EndScene();
        int b = any->GetShaderAt(0).refShader->GetShaderIndex();
        EXPECT_GE(b, 0);
        return b < 0 ? std::vector<int>() : scene->GetBucket(b);
    }
    std::vector<std::string> drawn;
};

TEST_F(FrameTest, ATwoPassEffectDrawsItsBucketTwiceInOneOrderBindingPerNode)
{
    const std::string two = FlatEffect("two.fx", 2);
    OpenScene(WriteRenderPath("<Pass clearColor='0 0 0 1' clearDepth='1'>"
                              "<Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='FrontToBack'>"
                              "<Sequence shader='" + two + "'/></Phase></Pass>"));
    NotingShape* a = NotedShape("a", two);
    NotingShape* b = NotedShape("b", two);
    Context(a, vector3(-2, 0, 0));
    Context(b, vector3(0, 0, 0));
    Context(a, vector3(2, 0, 0));
    // Sequences are numbered at the first frame's render path Begin, after
    // its buckets were filled: the shapes draw from the second frame.
    Frame();
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(0, scene->GetSceneInstances());
    Frame();
    ASSERT_EQ(6u, drawn.size());
    EXPECT_EQ(std::vector<std::string>(drawn.begin(), drawn.begin() + 3),
              std::vector<std::string>(drawn.begin() + 3, drawn.end()));
    // a's two groups are adjacent: two binds and three draws per pass.
    std::string nodes;
    for (int i = 0; i < 3; i++) nodes += drawn[i][0];
    EXPECT_TRUE("aab" == nodes || "baa" == nodes) << nodes;
    EXPECT_EQ(4, scene->GetSceneInstanceGroups());
    EXPECT_EQ(6, scene->GetSceneInstances());
    EXPECT_EQ(std::vector<int>({0, 0, 0}), RgbAt(5, 5));
    EXPECT_EQ(std::vector<int>({255, 0, 0}), RgbAt(400, 300));
}

TEST_F(FrameTest, SortByPriorityThenNodeThenDistanceWithADeadBand)
{
    OpenScene();
    xShapeNode* p2a = Shape("/usr/p2a");
    xShapeNode* low = Shape("/usr/low");
    xShapeNode* p2b = Shape("/usr/p2b");
    p2a->SetRenderPri(2);
    low->SetRenderPri(-1);
    p2b->SetRenderPri(2);
    for (xShapeNode* s : {p2a, low, p2b}) Context(s);
    Frame();
    std::vector<int> bucket = Sorted(low);
    ASSERT_EQ(3u, bucket.size());
    EXPECT_EQ(low, scene->GetGroup(bucket[0]).sceneNode);
    EXPECT_EQ(2, scene->GetGroup(bucket[1]).sceneNode->GetRenderPri());
    EXPECT_EQ(2, scene->GetGroup(bucket[2]).sceneNode->GetRenderPri());

    // One node at squared distances 101, 100.0005 and 100 from the camera
    // at (0, 0, 10): the farthest goes last; the other two are equal.
    for (auto& rc : contexts) rc->GetRootNode()->RenderContextDestroyed(rc.get());
    contexts.clear();
    xShapeNode* one = Shape("/usr/one");
    for (float d2 : {101.0f, 100.0005f, 100.0f}) Context(one, vector3(std::sqrt(d2), 0, 10));
    bucket = Sorted(one);
    ASSERT_EQ(3u, bucket.size());
    EXPECT_EQ(0, bucket[2]);
}

TEST_F(FrameTest, LightsRenderInOrderAndOnlyTheFirstCastsShadows)
{
    OpenScene();
    shadow->SetShowShadows(true);
    std::vector<std::string>& log = drawn;
    auto* first = Adopt(new NotingLight(&log), "first");
    first->SetPosition(vector3(7, 10, 0));
    auto* second = Adopt(new NotingLight(&log), "second");
    second->SetPosition(vector3(-7, 10, 0));
    auto* caster = Adopt(new NotingCaster(&log), "caster");
    Context(first);
    Context(caster);
    Context(second);
    Frame();
    EXPECT_EQ(std::vector<std::string>({"first", "second", "first", "caster lit from 7"}), log);
    EXPECT_EQ(1, scene->GetSceneInstances());

    // Without lights: no light renders and no volume is drawn, but the pass
    // still begins a graphics scene: with one lost frame it is the shadow
    // pass, placed first, that meets the loss, and the scene pass draws.
    log.clear();
    for (auto& rc : contexts) rc->GetRootNode()->RenderContextDestroyed(rc.get());
    contexts.clear();
    scene->Close();
    scene->Release();
    scene = nullptr;
    OpenScene(WriteRenderPath("<Pass drawShadowVolumes='true' clearColor='1 0 0 1'/>"
                              "<Pass clearColor='0 1 0 1' clearDepth='1' clearStencil='0'>"
                              "<Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'>"
                              "<Sequence shader='shaders:plain.fx'/></Phase></Pass>"
                              "<Pass drawShadowVolumes='true' clearColor='1 0 0 1'/>"));
    Context(caster);
    Context(Shape("/usr/cube"));
    Frame();
    gfx->SimulateDeviceLoss(1, 0);
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1, scene->GetSceneInstances());
    // The last pass has a clear colour and stands for the shadow volumes:
    // it does not clear.
    EXPECT_EQ(std::vector<int>({0, 255, 0}), RgbAt(5, 5));
}

// The shadow pass darkens where the volumes left the stencil not 0: after
// the scene's clear of the stencil with no volume drawn since, its
// full-screen quad would change no pixel and is left out. A caster brings
// it back, and so does a path that leaves the stencil uncleared.
TEST_F(FrameTest, TheShadowQuadIsLeftOutWhileNoVolumeWentIntoTheClearedStencil)
{
    auto drawCalls = [] { return static_cast<xEnv*>(xKernelServer::Instance()->Lookup("/sys/var/gfxNumDrawCalls"))->GetI(); };
    struct Case {
        const char* what;
        bool clearsStencil, caster;
        int quads;
    } const cases[] = {
        {"the game's path, no caster", true, false, 0},
        {"the game's path, a caster", true, true, 1},
        {"a path that does not clear the stencil, no caster", false, false, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string suffix = std::to_string(n++);
        OpenScene(c.clearsStencil ? "" : WriteRenderPath("<Pass name='scene' clearColor='0 0 0 1' clearDepth='1'>"
                                                         "<Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'>"
                                                         "<Sequence shader='shaders:plain.fx'/></Phase></Pass>"
                                                         "<Pass name='volumes' drawShadowVolumes='true'/>"
                                                         "<Pass name='shadow' shader='shaders:pass_shadow.fx' "
                                                         "drawQuad='true' shadowEnabledCondition='true'/>"));
        ASSERT_GT(gfx->GetNumStencilBits(), 0);
        shadow->SetShowShadows(true);
        Context(Light(("/usr/light" + suffix).c_str()));
        Context(Shape(("/usr/cube" + suffix).c_str()));
        if (c.caster) Context(Adopt(new NotingCaster(&drawn), ("caster" + suffix).c_str()));
        // Shapes draw from the second frame on.
        Frame();
        Frame();
        EXPECT_EQ(1 + c.quads, drawCalls());
        for (auto& rc : contexts) rc->GetRootNode()->RenderContextDestroyed(rc.get());
        contexts.clear();
        scene->Close();
        scene->Release();
        scene = nullptr;
    }
}

TEST_F(FrameTest, SequencesNamingOneEffectShareItsBucketAndOthersAreNotDrawn)
{
    OpenScene(WriteRenderPath("<Pass clearColor='0 0 0 1' clearDepth='1'>"
                              "<Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'>"
                              "<Sequence shader='shaders:plain.fx'/></Phase>"
                              "<Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'>"
                              "<Sequence shader='shaders:plain.fx'/></Phase></Pass>"));
    NotingShape* plain = NotedShape("plain", "shaders:plain.fx");
    // An effect that loads but that no sequence names.
    NotingShape* other = NotedShape("other", "shaders:shape.fx");
    Context(plain);
    Context(other);
    Frame();
    Frame();
    xRpPass& pass = scene->GetRenderPath().GetPass(0);
    EXPECT_EQ(pass.GetPhase(0).GetSequence(0).GetShader(), pass.GetPhase(1).GetSequence(0).GetShader());
    EXPECT_EQ(std::vector<std::string>({"plain@0", "plain@0"}), drawn);
    ASSERT_TRUE(other->GetShaderAt(0).refShader.isvalid());
    EXPECT_EQ(-1, other->GetShaderAt(0).refShader->GetShaderIndex());
    EXPECT_EQ(2, scene->GetSceneInstances());
}

TEST_F(FrameTest, OverridesWinInTheirOwnContextOnly)
{
    OpenScene();
    xShapeNode* cube = Shape("/usr/cube", "shaders:plain.fx", vector4(0, 1, 0, 1));
    Context(Light("/usr/light"));
    // The overridden instance is the nearest, so it draws first and the
    // others show whether its value stayed behind.
    xRenderContext* red = Context(cube, vector3(0, 0, 0));
    Context(cube, vector3(-3, 0, -1));
    Context(cube, vector3(3, 0, -1));
    xShaderArg arg;
    arg.SetFloat4({1, 0, 0, 1});
    red->GetShaderOverrides().SetArg(xShaderState::MatDiffuse, arg);
    Frame();
    Frame();
    EXPECT_EQ(3, scene->GetSceneInstances());
    EXPECT_EQ(1, scene->GetSceneInstanceGroups());
    EXPECT_EQ(std::vector<int>({255, 0, 0}), RgbAt(400, 300));
    EXPECT_EQ(std::vector<int>({0, 255, 0}), RgbAt(244, 300));
    EXPECT_EQ(std::vector<int>({0, 255, 0}), RgbAt(556, 300));
}

TEST_F(FrameTest, DefaultEffectTurnsTextureCoordinatesAndAddsTheInstanceTint)
{
    OpenScene();
    Context(Light("/usr/light"));
    xShapeNode* orange = CheckerSquare("/usr/orange", 0.0625f);
    xShapeNode* cream = CheckerSquare("/usr/cream", 0.1875f);
    Context(orange, vector3(-3, 0, -1));
    Context(cream, vector3(3, 0, -1));
    xRenderContext* tinted = Context(orange, vector3(0, 0, 0));
    xShaderArg tint;
    tint.SetFloat4({0, 0, 0.5f, 0});
    tinted->GetShaderOverrides().SetArg(xShaderState::MatAmbient, tint);
    // The tint is the instance's alone only where the material sets the
    // parameter itself.
    orange->SetVector(xShaderState::MatAmbient, vector4(0, 0, 0, 0));
    cream->SetVector(xShaderState::MatAmbient, vector4(0, 0, 0, 0));
    Frame();
    Frame();
    EXPECT_EQ(std::vector<int>({230, 140, 40}), RgbAt(244, 300));
    EXPECT_EQ(std::vector<int>({245, 235, 210}), RgbAt(556, 300));
    std::vector<int> t = RgbAt(400, 300);
    ASSERT_EQ(3u, t.size());
    EXPECT_EQ(230, t[0]);
    EXPECT_NEAR(40 + 128, t[2], 1);
}

// The shipped materials leave MatAmbient to the effect. A red instance
// (a blocked preview piece) drawn first must not tint the instances drawn
// after it (it is the nearest, so it draws first), in its frame or in the
// next ones.
TEST_F(FrameTest, OverridesOfValuesTheMaterialLeavesToTheEffectStayWithTheirInstance)
{
    OpenScene();
    Context(Light("/usr/light"));
    xShapeNode* orange = CheckerSquare("/usr/orange", 0.0625f);
    xRenderContext* red = Context(orange, vector3(0, 0, 0));
    Context(orange, vector3(-3, 0, -1));
    xShaderArg arg;
    arg.SetFloat4({1, 0, 0, 1});
    red->GetShaderOverrides().SetArg(xShaderState::MatDiffuse, arg);
    red->GetShaderOverrides().SetArg(xShaderState::MatAmbient, arg);
    Frame();
    Frame();
    EXPECT_EQ(std::vector<int>({255, 0, 0}), RgbAt(400, 300));
    EXPECT_EQ(std::vector<int>({230, 140, 40}), RgbAt(244, 300));

    // Without the red instance, the next frame is as though it never was.
    Frame({contexts[0].get(), contexts[2].get()});
    EXPECT_EQ(std::vector<int>({230, 140, 40}), RgbAt(244, 300));
}

TEST_F(FrameTest, APhaseCodeTheMaterialHasNoShaderForDrawsNothing)
{
    // The bucket comes from the "colr" shader; the phase asks for "shdw".
    OpenScene(WriteRenderPath("<Pass clearColor='0 0 0 1' clearDepth='1'>"
                              "<Phase shader='shaders:phase_opaque.fx' fourcc='shdw' sort='None'>"
                              "<Sequence shader='shaders:plain.fx'/></Phase></Pass>"));
    NotingShape* s = NotedShape("s", "shaders:plain.fx");
    Context(s);
    Frame();
    Frame();
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(1, scene->GetSceneInstanceGroups());
    EXPECT_EQ(std::vector<int>({0, 0, 0}), RgbAt(400, 300));
}

namespace {

// A pixel of a 24- or 32-bit BMP file (row 0 at the top).
std::vector<int> BmpPixel(const std::string& bmp, int x, int y)
{
    auto u32 = [&](size_t o) { return (uint32_t)(uint8_t)bmp[o] | ((uint32_t)(uint8_t)bmp[o + 1] << 8) |
                                      ((uint32_t)(uint8_t)bmp[o + 2] << 16) | ((uint32_t)(uint8_t)bmp[o + 3] << 24); };
    if (bmp.size() < 54) return {};
    uint32_t offset = u32(10);
    int32_t w = (int32_t)u32(18), h = (int32_t)u32(22);
    int bpp = (uint8_t)bmp[28] / 8;
    size_t stride = ((size_t)w * bpp + 3) & ~(size_t)3;
    int row = h > 0 ? h - 1 - y : y;
    size_t at = offset + (size_t)row * stride + (size_t)x * bpp;
    if (at + 3 > bmp.size()) return {};
    return {(uint8_t)bmp[at + 2], (uint8_t)bmp[at + 1], (uint8_t)bmp[at]};
}

} // namespace

TEST(SceneView, ThreeLitTexturedCubesAndTheirCounters)
{
    xtest::TempDir tmp;
    const std::string each = tmp.File("each.tcl");
    xtest::WriteFile(each, "puts \"frame $frame: [/sys/var/sceneInstanceGroups.geti] "
                           "[/sys/var/sceneInstances.geti]\"\n");
    const std::string shot = tmp.File("out.bmp");
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"TMPDIR=" + tmp.Path()};
    xtest::RunResult r = xtest::Run({X_HOME_DIR "/bin/linux/xsceneview", "--frames", "2", "--at", "-4,0,0", "--at",
                                     "0,0,0", "--at", "4,0,0", "--each", each, "--shot", shot,
                                     X_HOME_DIR "/export/gfxlib/demo/cube.x2"},
                                    options);
    ASSERT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("frame 1: 0 0\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("frame 2: 1 3\n")) << r.out;
    const std::string bmp = xtest::ReadFile(shot);
    const std::vector<int> clear = {127, 153, 204};
    EXPECT_EQ(clear, BmpPixel(bmp, 0, 0));
    EXPECT_EQ(clear, BmpPixel(bmp, 799, 599));
    // The middle of each cube's front face: lit, textured, not the clear
    // colour; the left and right cubes show their sides towards the middle.
    for (int x : {296, 400, 504}) {
        std::vector<int> px = BmpPixel(bmp, x, 310);
        EXPECT_NE(clear, px) << x;
        ASSERT_EQ(3u, px.size());
        EXPECT_GT(px[0], px[2]) << x;
    }

    // A file that does not load: status 1 with a message.
    r = xtest::Run({X_HOME_DIR "/bin/linux/xsceneview", tmp.File("nosuch.x2")}, options);
    EXPECT_EQ(1, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("xsceneview: could not load")) << r.out;
    EXPECT_EQ(2, xtest::Run({X_HOME_DIR "/bin/linux/xsceneview", "--size", "0x5", "x.x2"}, options).status);
}
