//------------------------------------------------------------------------------
//  The particle shape node in whole frames of the shipped render path on
//  the offscreen driver, and the smoke demo through the viewer program.
//------------------------------------------------------------------------------
#include "scene/shadingfixture.h"
#include "particle/xparticleshapenode.h"
#include "particle/xparticleserver.h"
#include "anim2/xanimator.h"
#include "kernel/xkernelserver.h"
#include "kernel/xclass.h"
#include "kernel/xenv.h"
#include "support/xtestprocess.h"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Moves its node along x by 10 units per second of the context's time.
class SlidingAnimator : public xAnimator {
public:
    SlidingAnimator()
    {
        xClass* cl = xKernelServer::Instance()->FindClass("xanimator");
        this->SetClass(cl);
        cl->InstanceCreated();
    }
    int GetAnimatorType() override { return xSceneNode::Transform; }
    void Animate(xSceneNode* node, xRenderContext* rc) override
    {
        float t = 0.0f;
        if (this->GetChannelTime(node, rc, t)) static_cast<xTransformNode*>(node)->SetPosition(vector3(t * 10.0f, 0, 0));
    }
};

EnvelopeCurve ConstCurve(float v)
{
    return EnvelopeCurve(v, v, v, v, 0.2f, 0.8f, 0.0f, 0.0f, EnvelopeCurve::Sine);
}

}  // namespace

class ParticleNodeTest : public ShadingTest {
protected:
    void SetUp() override
    {
        ShadingTest::SetUp();
        OpenScene();
        server = static_cast<xParticleServer*>(ks->New("xparticleserver", "/sys/servers/particle"));
        server->FillRandomTables(99);
    }
    void TearDown() override
    {
        // Destroyed contexts leave their emitters to the server.
        if (server) server->Release();
        ShadingTest::TearDown();
    }
    // A node emitting from the disc: ten per second, rising at 1 unit a
    // second, living 10 s, white soft dots of size 0.5.
    xParticleShapeNode* Node(const char* path)
    {
        auto* n = static_cast<xParticleShapeNode*>(ks->New("xparticleshapenode", path));
        n->SetMesh("meshes:disc.xvx2");
        n->SetShader(xMaterialNode::StringToFourCC("colr"), "shaders:particle.fx");
        n->SetTexture(xShaderState::DiffMap0, "textures:test/softdot.dds");
        n->SetActivityDistance(100.0f);
        n->SetCurve(xParticleEmitter::EmissionFrequency, ConstCurve(10.0f));
        n->SetCurve(xParticleEmitter::ParticleLifeTime, ConstCurve(10.0f));
        n->SetCurve(xParticleEmitter::ParticleStartVelocity, ConstCurve(1.0f));
        n->SetCurve(xParticleEmitter::ParticleScale, ConstCurve(0.5f));
        n->SetCurve(xParticleEmitter::ParticleAlpha, ConstCurve(1.0f));
        return n;
    }
    xRenderContext* Ctx(xSceneNode* root, const vector3& at = vector3())
    {
        xRenderContext* rc = Context(root, at);
        rc->GetVariableContext().AddVariable(xVariable(vars->GetVariableHandleByName("time"), 0.0f));
        rc->GetVariableContext().AddVariable(
            xVariable(vars->GetVariableHandleByName("wind"), vector4(1.0f, 0.0f, 0.0f, 0.0f)));
        return rc;
    }
    void SetTime(xRenderContext* rc, float t)
    {
        rc->GetVariableContext().GetVariable(vars->GetVariableHandleByName("time"))->SetFloat(t);
    }
    // One frame as the application runs it: the particle server's trigger
    // right after BeginScene.
    void ParticleFrame(const std::vector<xRenderContext*>& which)
    {
        ASSERT_TRUE(scene->BeginScene(camera));
        server->Trigger();
        for (xRenderContext* rc : which) scene->Attach(rc);
        scene->RenderScene();
        scene->EndScene();
        scene->PresentScene();
    }
    int Watched(const char* name)
    {
        auto* env = static_cast<xEnv*>(ks->Lookup((std::string("/sys/var/") + name).c_str()));
        return env ? env->GetI() : -1;
    }
    static int Size(xParticleEmitter* e)
    {
        return e && e->GetParticleBuffer().IsValid() ? e->GetParticleBuffer().Size() : 0;
    }

    xParticleServer* server = nullptr;
};

TEST_F(ParticleNodeTest, FramesOfAFortiethSecondEmitEveryThirdFrameAndDraw)
{
    xParticleShapeNode* n = Node("/usr/smoke");
    xRenderContext* rc = Ctx(n);
    std::vector<int> emittedAt;
    int before = 0;
    for (int k = 1; k <= 60; k++) {
        SetTime(rc, (float)(k - 1) * 0.04f);
        ParticleFrame({rc});
        xParticleEmitter* e = n->GetEmitter(rc);
        ASSERT_TRUE(e) << k;
        if (Size(e) != before) emittedAt.push_back(k);
        before = Size(e);
        int living = 0;
        for (xParticle** s = e->GetParticleBuffer().IsValid() ? e->GetParticleBuffer().GetTail() : nullptr; s;
             s = e->GetParticleBuffer().GetNext(s)) {
            living += xParticle::Living == (*s)->state;
        }
        EXPECT_EQ(Size(e), Watched("parNumDrawnParticles")) << k;
        EXPECT_EQ(2 * living, Watched("parNumDrawnPrimitives")) << k;
        // Shapes draw from their second frame: the emitter's first
        // Trigger (which only starts its cycle) comes in frame 2.
        EXPECT_EQ(k >= 3 ? 1 : 0, Watched("parNumActiveEmitters")) << k;
    }
    ASSERT_EQ(19u, emittedAt.size());
    for (size_t i = 0; i < emittedAt.size(); i++) EXPECT_EQ(5 + 3 * (int)i, emittedAt[i]);
    EXPECT_EQ(1, Watched("parNumEmitters"));

    // The dots rise above the disc at the origin; beside them the sky.
    const std::vector<int> sky = RgbAt(20, 20);
    const std::vector<int> above = RgbAt(400, 300 - 60);
    EXPECT_GT(above[0], sky[0] + 30) << above[0] << " " << sky[0];
}

TEST_F(ParticleNodeTest, ContextsRunOwnEmittersThatRestartAfterAMissedFrameOrATimeJump)
{
    xParticleShapeNode* n = Node("/usr/smoke");
    xRenderContext* a = Ctx(n, vector3(-2, 0, 0));
    xRenderContext* b = Ctx(n, vector3(2, 0, 0));
    EXPECT_EQ(2, server->GetNumEmitters());
    for (int k = 1; k <= 30; k++) {
        SetTime(a, (float)(k - 1) * 0.04f);
        SetTime(b, (float)(k + 9) * 0.04f);
        ParticleFrame({a, b});
    }
    xParticleEmitter* ea = n->GetEmitter(a);
    xParticleEmitter* eb = n->GetEmitter(b);
    ASSERT_TRUE(ea && eb);
    EXPECT_NE(ea, eb);
    EXPECT_EQ(9, Size(ea));
    EXPECT_EQ(9, Size(eb));
    EXPECT_NEAR(-2.0f, (*ea->GetParticleBuffer().GetTail())->position.x, 1.01f);
    EXPECT_NEAR(2.0f, (*eb->GetParticleBuffer().GetTail())->position.x, 1.01f);
    EXPECT_EQ(2, Watched("parNumActiveEmitters"));
    const int keyB = eb->GetKey();

    // b misses a frame: a fresh emitter without particles when it shows.
    SetTime(a, 1.2f);
    ParticleFrame({a});
    SetTime(a, 1.24f);
    SetTime(b, 1.24f);
    ParticleFrame({a, b});
    EXPECT_EQ(ea, n->GetEmitter(a));
    xParticleEmitter* eb2 = n->GetEmitter(b);
    ASSERT_TRUE(eb2);
    EXPECT_NE(keyB, eb2->GetKey());
    EXPECT_EQ(0, Size(eb2));

    // a's time jumps back: stale, dropped, and fresh the frame after.
    const int key = ea->GetKey();
    SetTime(a, 0.5f);
    SetTime(b, 1.28f);
    ParticleFrame({a, b});
    EXPECT_TRUE(n->GetEmitter(a)->IsStale());
    ParticleFrame({a, b});
    ASSERT_TRUE(n->GetEmitter(a));
    EXPECT_NE(key, n->GetEmitter(a)->GetKey());
    EXPECT_EQ(0, Size(n->GetEmitter(a)));
}

TEST_F(ParticleNodeTest, ATransformAnimatorMovesTheEmitterNotItsParticles)
{
    xParticleShapeNode* n = Node("/usr/smoke");
    n->SetCurve(xParticleEmitter::ParticleStartVelocity, ConstCurve(0.0f));
    n->SetActivityDistance(1000.0f);
    auto* anim = new SlidingAnimator;
    ks->GetRoot()->Find("usr")->AddTail(anim);
    anim->SetName("slide");
    n->AddAnimator("/usr/slide");
    xRenderContext* rc = Ctx(n);
    for (int k = 1; k <= 60; k++) {
        SetTime(rc, (float)(k - 1) * 0.04f);
        ParticleFrame({rc});
    }
    xParticleEmitter* e = n->GetEmitter(rc);
    ASSERT_GE(Size(e), 10);
    // Each particle stays where the disc (radius 1) was when it left it.
    std::vector<float> xs;
    for (xParticle** s = e->GetParticleBuffer().GetTail(); s; s = e->GetParticleBuffer().GetNext(s)) {
        xs.push_back((*s)->position.x);
    }
    EXPECT_LT(xs.front(), 2.5f);
    EXPECT_GT(xs.back(), 20.0f);
    EXPECT_NEAR(23.6f, e->GetTransform().m[3][0], 1e-3f);
}

TEST_F(ParticleNodeTest, DefaultCurvesAndAMissingMeshEmitNothing)
{
    auto* plain = static_cast<xParticleShapeNode*>(ks->New("xparticleshapenode", "/usr/plain"));
    plain->SetMesh("meshes:disc.xvx2");
    plain->SetShader(xMaterialNode::StringToFourCC("colr"), "shaders:particle.fx");
    auto* missing = Node("/usr/missing");
    missing->SetMesh("meshes:nosuchfile.xvx2");
    xRenderContext* a = Ctx(plain);
    xRenderContext* b = Ctx(plain);
    xRenderContext* c = Ctx(missing);
    EXPECT_TRUE(log.Has("nosuchfile.xvx2")) << log.text;
    for (int k = 1; k <= 30; k++) {
        for (xRenderContext* rc : {a, b, c}) SetTime(rc, (float)(k - 1) * 0.04f);
        ParticleFrame({a, b, c});
    }
    ASSERT_TRUE(plain->GetEmitter(a) && plain->GetEmitter(b));
    EXPECT_NE(plain->GetEmitter(a), plain->GetEmitter(b));
    EXPECT_EQ(0, plain->GetEmitter(a)->GetParticleBuffer().GetCapacity());
    EXPECT_EQ(0, Size(plain->GetEmitter(b)));
    // The node without its mesh leaves its emitter alone; the server drops
    // it every frame and the program goes on.
    EXPECT_EQ(2, Watched("parNumEmitters"));
}

TEST(ParticleView, SmokeRisesAboveTheEmitter)
{
    xtest::TempDir tmp;
    const std::string shot = tmp.File("s.bmp");
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"SDL_VIDEODRIVER=offscreen"};
    xtest::RunResult r = xtest::Run({X_HOME_DIR "/bin/linux/xsceneview", "--frames", "60", "--shot", shot,
                                     X_HOME_DIR "/export/gfxlib/demo/smoke.x2"},
                                    options);
    ASSERT_EQ(0, r.status) << r.out;
    const std::string bmp = xtest::ReadFile(shot);
    ASSERT_GT(bmp.size(), 54u);
    auto u32 = [&](size_t at) {
        return (uint32_t)(uint8_t)bmp[at] | (uint32_t)(uint8_t)bmp[at + 1] << 8 |
               (uint32_t)(uint8_t)bmp[at + 2] << 16 | (uint32_t)(uint8_t)bmp[at + 3] << 24;
    };
    const uint32_t offset = u32(10), w = u32(18), h = u32(22);
    ASSERT_EQ(800u, w);
    ASSERT_EQ(600u, h);
    // Bottom-up rows of 24-bit pixels; red of the pixel (x, y from the top).
    auto red = [&](int x, int y) { return (int)(uint8_t)bmp[offset + (h - 1 - y) * w * 3 + x * 3 + 2]; };
    // The brightest red in a box of the picture. The server seeds its
    // random tables from the clock, so single puffs land anywhere in the
    // column; a box above the emitter always holds some.
    auto brightest = [&](int x0, int y0, int x1, int y1) {
        int best = 0;
        for (int y = y0; y <= y1; y += 2)
            for (int x = x0; x <= x1; x += 2) best = std::max(best, red(x, y));
        return best;
    };
    // The emitter's disc lies at the screen's centre: smoke above it,
    // none below it or far to the side.
    const int above = brightest(360, 150, 440, 300);
    EXPECT_GT(above, brightest(360, 430, 440, 470) + 20);
    EXPECT_GT(above, brightest(60, 150, 140, 300) + 20);
}

// Activity distances are world units: a shipped particle node must emit
// while the camera stands at its farthest (200 units).
TEST(ParticleData, ShippedActivityDistancesReachBeyondTheCamera)
{
    int nodes = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(X_HOME_DIR "/export/gfxlib")) {
        if (!e.is_regular_file() || e.path().extension() != ".x2") continue;
        const std::string text = xtest::ReadFile(e.path().string());
        for (size_t at = text.find(".setactivitydistance "); at != std::string::npos;
             at = text.find(".setactivitydistance ", at + 1)) {
            const float d = std::stof(text.substr(at + 21));
            EXPECT_GT(d, 200.0f) << e.path();
            EXPECT_LE(d, 1000.0f) << e.path();
            nodes++;
        }
    }
    EXPECT_GE(nodes, 1);
}
