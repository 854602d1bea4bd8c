//------------------------------------------------------------------------------
//  The shadow server: switches and commands, the refusals of BeginScene,
//  the stencil operations of the two draw types, volumes counted into the
//  stencil buffer (through flushes of a full buffer), the debug view, the
//  casters' factory and the bracket assertions.
//------------------------------------------------------------------------------
#include "shadow/shadowfixture.h"
#include "gfx2/gl/xd3d9shader.h"
#include "gfx2/xdynamicshadermesh.h"
#include "shadow/xshadowpackage.h"
#include "shadow/xshadowserver.h"
#include "shadow/xshadowcaster.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <epoxy/gl.h>
#include <memory>
#include <string>
#include <vector>

using xtest::Call;

namespace {

// The device with the two things a test must choose: the stencil bits of
// the depth buffer and the chipset the device reports.
class ShadowTestGfx : public xD3D9Server {
public:
    int GetNumStencilBits() const override
    {
        return stencilBits >= 0 ? stencilBits : xD3D9Server::GetNumStencilBits();
    }
    void SetKnownChipset(int c) { this->knownChipset = c; }
    int stencilBits = -1;
};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(ShadowTestGfx, "xd3d9server");

static void AddTestClasses(xKernelServer* ks)
{
    X_ADD_MODULE(ks, ShadowTestGfx, "shadowtestgfx");
}

namespace {

using S = xShadowServer;

// A quad over the clip-space rectangle x0..x1, y0..y1 at depth z, wound so
// that its front faces the viewer (front) or faces away.
void WriteQuad(float*& p, float x0, float x1, float y0, float y1, float z, bool front)
{
    float a[3] = {x0, y0, z}, b[3] = {x1, y0, z}, c[3] = {x0, y1, z}, d[3] = {x1, y1, z};
    const float* order[6] = {a, b, c, b, d, c};
    if (!front) {
        std::swap(order[1], order[2]);
        std::swap(order[4], order[5]);
    }
    for (const float* v : order) {
        for (int i = 0; i < 3; i++) *p++ = v[i];
    }
}

// A closed box of the volume seen along the view axis: its near face
// turned to the viewer and its far face turned away. With the identity
// transforms the sides are edge-on and cover no pixel.
void WriteBox(float*& p, float x0, float x1, float z0, float z1)
{
    WriteQuad(p, x0, x1, -1, 1, z0, true);
    WriteQuad(p, x0, x1, -1, 1, z1, false);
}

class ShadowTest : public ShadowDeviceTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        AddTestClasses(ks);
        x_addshadowpackage(ks);
        gfx->Release();
        gfx = static_cast<ShadowTestGfx*>(ks->New("shadowtestgfx", "/sys/servers/gfx"));
        OpenShadowDevice();
    }
    void TearDown() override
    {
        CloseShadowDevice();
        floor.reset();
        ReleaseShadowServer();
        GlTest::TearDown();
    }
    ShadowTestGfx* Gfx() { return static_cast<ShadowTestGfx*>(gfx); }

    // Clears colour, depth 1 and stencil 0, then draws a green floor at
    // depth 0.5 over the whole target.
    void BeginFrameWithFloor()
    {
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(7, 0, 0, 0, 1, 1, 0);
        if (!floor) {
            floor.reset(new xDynamicShaderMesh);
            floor->Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false, false);
            floor->SetShader(LoadEffect(FloorEffect));
        }
        float* p = nullptr;
        int max = 0;
        floor->Begin(p, max);
        WriteQuad(p, -1, 1, -1, 1, 0.5f, true);
        floor->End(6);
    }
    // Writes the volumes through the casters' protocol into one draw
    // type's buffer, swapping before a triangle that would not fit.
    void WriteVolume(int type, const std::vector<float>& coords)
    {
        int max = shadow->GetMaxNumCoords(type);
        float* p = nullptr;
        int n = 0;
        shadow->GetCoordBuffer(type, p, n);
        for (size_t i = 0; i < coords.size(); i += 9) {
            if (n + 3 > max) shadow->SwapCoordBuffer(type, p, n);
            for (size_t k = 0; k < 9; k++) *p++ = coords[i + k];
            n += 3;
        }
        shadow->SetCoordBuffer(type, p, n);
    }
    int Stencil(int x, int y)
    {
        glFinish();
        GLuint v = 0;
        glReadPixels(x, GlReadRow(y), 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, &v);
        return (int)v;
    }
    static std::vector<float> Coords(void (*write)(float*&, float, float, float, float), float a, float b, float c,
                                     float d)
    {
        std::vector<float> v(36);
        float* p = v.data();
        write(p, a, b, c, d);
        return v;
    }

    std::unique_ptr<xDynamicShaderMesh> floor;
};

int StencilParam(xShader2* s, int param)
{
    const xShaderParams& p = static_cast<xD3D9Shader*>(s)->GetCurParams();
    return p.IsParameterValid(param) ? p.GetArg(param).GetInt() : -1;
}

} // namespace

TEST_F(ShadowTest, SwitchesAndColourRoundTripThroughCommands)
{
    Call get(shadow, "getshadowcolor");
    get.Run();
    EXPECT_EQ((std::vector<float>{0, 0, 0.1f, 0.6f}),
              (std::vector<float>{get.Out()->GetF(), get.Out()->GetF(), get.Out()->GetF(), get.Out()->GetF()}));
    Call(shadow, "setshadowcolor").F(0.25f).F(-1.5f).F(1e6f).F(0.123456f).Run();
    Call again(shadow, "getshadowcolor");
    again.Run();
    EXPECT_EQ((std::vector<float>{0.25f, -1.5f, 1e6f, 0.123456f}),
              (std::vector<float>{again.Out()->GetF(), again.Out()->GetF(), again.Out()->GetF(), again.Out()->GetF()}));

    const struct {
        const char* set;
        const char* get;
        bool initial;
    } switches[] = {
        {"setshowshadows", "getshowshadows", true},
        {"setdebugshadows", "getdebugshadows", false},
        {"setusezfail", "getusezfail", false},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.set);
        Call before(shadow, s.get);
        before.Run();
        EXPECT_EQ(s.initial, before.Out()->GetB());
        Call(shadow, s.set).B(!s.initial).Run();
        Call after(shadow, s.get);
        after.Run();
        EXPECT_EQ(!s.initial, after.Out()->GetB());
    }
    EXPECT_FALSE(shadow->GetShowShadows());
    EXPECT_TRUE(shadow->GetDebugShadows());
    EXPECT_TRUE(shadow->GetUseZFail());
}

TEST_F(ShadowTest, BeginSceneRefusesWithoutShadowsOrStencil)
{
    const struct {
        const char* name;
        bool show;
        int stencilBits;
        int chipset;
        bool showAfter;
    } cases[] = {
        {"shadows off", false, -1, xGfxServer2::NoKnownChipset, false},
        {"no stencil bits", true, 0, xGfxServer2::NoKnownChipset, true},
        {"the chipset that draws them wrongly", true, -1, xGfxServer2::Intel82865G, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shadow->SetShowShadows(c.show);
        Gfx()->stencilBits = c.stencilBits;
        Gfx()->SetKnownChipset(c.chipset);
        EXPECT_FALSE(shadow->BeginScene());
        EXPECT_FALSE(shadow->InBeginScene());
        EXPECT_EQ(c.showAfter, shadow->GetShowShadows());
        // Nothing was loaded either.
        EXPECT_EQ(nullptr, shadow->GetStencilShader(S::ZPass));
    }
    // Shadows stay off on that chipset until switched on again.
    Gfx()->SetKnownChipset(xGfxServer2::NoKnownChipset);
    Gfx()->stencilBits = -1;
    EXPECT_FALSE(shadow->BeginScene());
    shadow->SetShowShadows(true);
    EXPECT_TRUE(shadow->BeginScene());
    shadow->EndScene();
}

TEST_F(ShadowTest, EachDrawTypeHasItsOwnStencilShader)
{
    ASSERT_TRUE(gfx->GetNumStencilBits() > 0);
    ASSERT_TRUE(shadow->BeginScene());
    EXPECT_TRUE(shadow->AreResourcesValid());
    xShader2* zpass = shadow->GetStencilShader(S::ZPass);
    xShader2* zfail = shadow->GetStencilShader(S::ZFail);
    ASSERT_NE(zpass, zfail);
    EXPECT_STREQ("shaders:shadow_volume.fx0", zpass->GetResourceName());
    EXPECT_STREQ("shaders:shadow_volume.fx1", zfail->GetResourceName());
    EXPECT_STREQ("shaders:shadow_volume.fx", zfail->GetFilename().Get());
    EXPECT_EQ(zpass, shadow->GetDynMesh(S::ZPass).GetShader());
    EXPECT_EQ(xMesh2::Coord, shadow->GetDynMesh(S::ZFail).GetMesh()->GetVertexComponents());
    EXPECT_NE(shadow->GetDynMesh(S::ZPass).GetMesh(), shadow->GetDynMesh(S::ZFail).GetMesh());

    const int params[4] = {xShaderState::StencilFrontZFailOp, xShaderState::StencilFrontPassOp,
                           xShaderState::StencilBackZFailOp, xShaderState::StencilBackPassOp};
    const int expected[2][4] = {{1, 7, 1, 8}, {8, 1, 7, 1}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(expected[0][i], StencilParam(zpass, params[i])) << i;
        EXPECT_EQ(expected[1][i], StencilParam(zfail, params[i])) << i;
    }
    zpass->SetInt(xShaderState::StencilFrontPassOp, 4);
    EXPECT_EQ(4, StencilParam(zpass, xShaderState::StencilFrontPassOp));
    EXPECT_EQ(1, StencilParam(zfail, xShaderState::StencilFrontPassOp));
    shadow->EndScene();

    // A shader that became invalid (as after a closed display) is loaded
    // again by the next frame, which also sets its operations again.
    zpass->Unload();
    EXPECT_FALSE(shadow->AreResourcesValid());
    ASSERT_TRUE(shadow->BeginScene());
    EXPECT_TRUE(shadow->AreResourcesValid());
    EXPECT_EQ(7, StencilParam(shadow->GetStencilShader(S::ZPass), xShaderState::StencilFrontPassOp));
    shadow->EndScene();
}

TEST_F(ShadowTest, VolumesLeaveTheirCountsInTheStencil)
{
    // Columns of the target, each with its own volumes, the floor at depth
    // 0.5: pixel x and the stencil count expected there.
    const struct {
        const char* name;
        float x0, x1, z0, z1;
        int px;
        int count;
    } boxes[] = {
        {"in front of the floor", -1.0f, -0.8f, 0.1f, 0.3f, 40, 0},
        {"through the floor", -0.7f, -0.5f, 0.3f, 0.7f, 140, 1},
        {"behind the floor", -0.4f, -0.2f, 0.6f, 0.9f, 280, 0},
        {"two through the floor", -0.1f, 0.1f, 0.2f, 0.8f, 400, 2},
        {"", -0.1f, 0.1f, 0.3f, 0.6f, 400, 2},
        {"past the far plane", 0.2f, 0.4f, 0.3f, 1.5f, 520, 1},
    };
    for (int type : {S::ZPass, S::ZFail}) {
        SCOPED_TRACE(type);
        BeginFrameWithFloor();
        ASSERT_TRUE(shadow->BeginScene());
        shadow->BeginLight(S::DirectionalLight, vector3(0, -1, 0));
        EXPECT_EQ(S::DirectionalLight, shadow->GetLightType());
        std::vector<float> volume;
        for (const auto& b : boxes) {
            std::vector<float> box = Coords(WriteBox, b.x0, b.x1, b.z0, b.z1);
            volume.insert(volume.end(), box.begin(), box.end());
        }
        WriteVolume(type, volume);
        int calls = Gfx()->GetFrameDrawCalls();
        shadow->EndLight();
        // One flush for the type written, none for the other.
        EXPECT_EQ(1, Gfx()->GetFrameDrawCalls() - calls);
        shadow->EndScene();
        gfx->EndScene();
        for (const auto& b : boxes) {
            EXPECT_EQ(b.count, Stencil(b.px, 300)) << b.name;
        }
        EXPECT_EQ(0, Stencil(780, 300));
        // The volumes wrote no colour.
        std::vector<int> green = RgbAt(140, 300);
        EXPECT_EQ(0, green[0]);
        EXPECT_NEAR(128, green[1], 1);
        gfx->PresentScene();
    }
}

TEST_F(ShadowTest, AVolumeBeyondTheBufferFlushesBetweenTriangles)
{
    BeginFrameWithFloor();
    ASSERT_TRUE(shadow->BeginScene());
    shadow->BeginLight(S::DirectionalLight, vector3(0, -1, 0));
    int max = shadow->GetMaxNumCoords(S::ZPass);
    ASSERT_EQ(0xC000, max);
    // Triangles of no area up to one short of a full buffer; then the
    // near face of a box whose two triangles fall on both sides of the
    // flush; then its far face and more empty triangles.
    std::vector<float> coords((size_t)(max - 3) * 3, 0.0f);
    std::vector<float> box = Coords(WriteBox, -0.5f, 0.5f, 0.3f, 0.7f);
    coords.insert(coords.end(), box.begin(), box.end());
    coords.insert(coords.end(), (size_t)300 * 9, 0.0f);
    int calls = Gfx()->GetFrameDrawCalls();
    int prims = Gfx()->GetFramePrimitives();
    WriteVolume(S::ZPass, coords);
    EXPECT_EQ(1, Gfx()->GetFrameDrawCalls() - calls);
    EXPECT_EQ(max / 3, Gfx()->GetFramePrimitives() - prims);
    shadow->EndLight();
    EXPECT_EQ(2, Gfx()->GetFrameDrawCalls() - calls);
    EXPECT_EQ((int)coords.size() / 9, Gfx()->GetFramePrimitives() - prims);
    shadow->EndScene();
    gfx->EndScene();
    // Both triangles of the near face count: the whole box is 1.
    for (int x : {210, 400, 590}) {
        for (int y : {160, 300, 440}) EXPECT_EQ(1, Stencil(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(0, Stencil(100, 300));
}

TEST_F(ShadowTest, ALightWithoutCastersDrawsNothing)
{
    ASSERT_TRUE(gfx->BeginScene());
    ASSERT_TRUE(shadow->BeginScene());
    shadow->BeginLight(S::DirectionalLight, vector3(1, 2, 3));
    EXPECT_EQ(1.0f, shadow->GetLightPos().x);
    int calls = Gfx()->GetFrameDrawCalls();
    shadow->EndLight();
    EXPECT_EQ(calls, Gfx()->GetFrameDrawCalls());
    shadow->EndScene();
}

TEST_F(ShadowTest, DebugViewDrawsTheCurrentMeshInItsColour)
{
    // The shadow resources load in the middle of the frame, with the
    // floor's mesh bound: loading a mesh must leave that binding alone.
    BeginFrameWithFloor();
    ASSERT_TRUE(shadow->BeginScene());
    shadow->EndScene();
    // The floor's mesh is still bound with its range of one quad: six
    // vertices are two triangles or three lines.
    int prims = Gfx()->GetFramePrimitives();
    gfx->SetTransform(xGfxServer2::Model, matrix44());
    shadow->DrawDebugTriangles(vector4(1, 0, 0, 0.5f));
    EXPECT_EQ(2, Gfx()->GetFramePrimitives() - prims);
    shadow->DrawDebugLines(vector4(0, 0, 1, 1));
    EXPECT_EQ(5, Gfx()->GetFramePrimitives() - prims);
    gfx->EndScene();
    // Half red over the green floor; the floor's depth equals the quad's.
    std::vector<int> p = RgbAt(600, 150);
    EXPECT_NEAR(128, p[0], 1);
    EXPECT_NEAR(64, p[1], 1);
}

TEST_F(ShadowTest, CastersComeFromTheMeshPoolByClassName)
{
    const struct {
        int type;
        const char* className;
    } cases[] = {{S::StaticCaster, "xstaticshadowcaster"}, {S::SkinCaster, "xskinshadowcaster"}};
    for (const auto& c : cases) {
        // Shared by name, unloaded until the caller loads them.
        xShadowCaster* a = shadow->NewShadowCaster(c.type, "meshes:man.xvx2");
        xShadowCaster* b = shadow->NewShadowCaster(c.type, "meshes:man.xvx2");
        ASSERT_TRUE(a);
        EXPECT_EQ(a, b);
        EXPECT_TRUE(a->IsA(c.className));
        EXPECT_TRUE(a->IsUnloaded());
        EXPECT_EQ(xResource::Mesh, a->GetResourceType());
        EXPECT_EQ(2, a->GetRefCount());
        a->Release();
        b->Release();
    }
    X_EXPECT_FATAL(shadow->NewShadowCaster(2, "x"), "ret");
}

TEST_F(ShadowTest, BracketViolationsAreFatal)
{
    float* p = nullptr;
    int n = 0;
    X_EXPECT_FATAL(shadow->BeginLight(1, vector3()), "this->inBeginScene");
    X_EXPECT_FATAL(shadow->EndScene(), "this->inBeginScene");
    ASSERT_TRUE(gfx->BeginScene());
    ASSERT_TRUE(shadow->BeginScene());
    X_EXPECT_FATAL(shadow->GetCoordBuffer(S::ZPass, p, n), "this->inBeginLight");
    X_EXPECT_FATAL(shadow->GetMaxNumCoords(S::ZFail), "this->inBeginLight");
    X_EXPECT_FATAL(shadow->GetLightType(), "this->inBeginLight");
    shadow->BeginLight(1, vector3());
    X_EXPECT_FATAL(shadow->BeginLight(1, vector3()), "!this->inBeginLight");
    X_EXPECT_FATAL(shadow->EndScene(), "!this->inBeginLight");
    X_EXPECT_FATAL(shadow->GetCoordBuffer(2, p, n), "type >= 0 && type < NumDrawTypes");
    X_EXPECT_FATAL(shadow->SwapCoordBuffer(-1, p, n), "type >= 0 && type < NumDrawTypes");
    X_EXPECT_FATAL(shadow->SetCoordBuffer(S::NumDrawTypes, p, n), "type >= 0 && type < NumDrawTypes");
    X_EXPECT_FATAL(new xShadowServer, "0 == Singleton");
    shadow->EndLight();
    shadow->EndScene();
}
