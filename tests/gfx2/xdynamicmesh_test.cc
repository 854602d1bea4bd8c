//------------------------------------------------------------------------------
//  Dynamic meshes: the shared mesh names, sharing, the non-indexed protocol
//  with its flushes, and the shader variant running its own passes.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "gfx2/xdynamicmesh.h"
#include "gfx2/xdynamicshadermesh.h"
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace {

std::string MeshEffect(const std::string& passes)
{
    return "float4 MatDiffuse = 0.25 0 0 1;\n"
           "glsl vertex vs @{\n"
           "layout(location = 0) in vec3 position;\n"
           "void main() { gl_Position = vec4(position, 1.0); }\n"
           "}@\n"
           "glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@\n"
           "technique t { " +
           passes + " }\n";
}

const char* kMeshOnePass = "pass a { vertex = vs; fragment = ps; alphablendenable = false; zenable = false; cullmode = none; }";
const char* TwoAdditive =
    "pass a { vertex = vs; fragment = ps; zenable = false; cullmode = none;"
    " alphablendenable = true; srcblend = one; destblend = one; }"
    "pass b { vertex = vs; fragment = ps; zenable = false; cullmode = none;"
    " alphablendenable = true; srcblend = one; destblend = one; }";

// A triangle over most of the vertical strip x0..x1 of the target (clip
// space): at mid height it covers the left three quarters of the strip.
void WriteStrip(float*& p, float x0, float x1)
{
    const float v[9] = {x0, -1, 0.5f, x1, -1, 0.5f, x0, 3, 0.5f};
    for (float f : v) *p++ = f;
}

// A triangle of no area.
void WriteEmpty(float*& p)
{
    for (int i = 0; i < 9; i++) *p++ = 0;
}

class DynamicMeshTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        Open();
    }
    void TearDown() override
    {
        if (gfx->InBeginScene()) gfx->EndScene();
        gfx->SetMesh(nullptr);
        gfx->SetShader(nullptr);
        GlTest::TearDown();
    }
    int Red(int x, int y) { return RgbAt(x, y)[0]; }
    static GLint BoundVertexArray()
    {
        GLint v = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &v);
        return v;
    }
};

} // namespace

TEST(DynamicMeshName, OneLetterPerBitInTableOrder)
{
    using M = xMesh2;
    const struct {
        int components;
        int usage;
        const char* name;
    } cases[] = {
        // The formats of the GUI, the particles and the subdivision points.
        {M::Coord | M::Normal | M::Uv0, 0, "dyn_abf"},
        {M::Coord | M::Color | M::Uv0 | M::Uv1 | M::Uv2, 0, "dyn_aefgh"},
        {M::Coord | M::Normal | M::Tangent | M::Uv0 | M::Uv1, 64, "dyn_abcfgj"},
        {M::AllComponents, 16 | 32 | 64, "dyn_abcdefghiklmnj"},
        // Weights, joint indices and usage bits 16 and 32 no longer take
        // the letters of uv0 to uv3.
        {M::Coord | M::Weights, 0, "dyn_ak"},
        {M::Coord | M::JIndices, 0, "dyn_al"},
        {M::Coord, 16, "dyn_am"},
        {M::Coord, 32, "dyn_an"},
        // Usage bits without a letter do not change the name.
        {M::Coord, M::WriteOnce | M::Dynamic, "dyn_a"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.name, xDynamicMesh::MeshName(c.components, c.usage).Get());
    }
}

TEST_F(DynamicMeshTest, SharedByFormatUnsharedOwnMeshes)
{
    const int abf = xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0;
    xDynamicMesh a, b, c, d;
    EXPECT_TRUE(a.Initialize(xGfxServer2::TriangleList, abf, 0, false));
    EXPECT_TRUE(b.Initialize(xGfxServer2::PointList, abf, 0, false));
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a.GetMesh(), b.GetMesh());
    EXPECT_STREQ("dyn_abf", a.GetMesh()->GetResourceName());
    EXPECT_EQ(xDynamicMesh::NumVertices, a.GetMesh()->GetNumVertices());
    EXPECT_EQ(0, a.GetMesh()->GetNumIndices());
    EXPECT_EQ(xMesh2::Dynamic, a.GetMesh()->GetUsage() & xMesh2::Dynamic);
    // Each client keeps its own primitive type.
    EXPECT_EQ(xGfxServer2::PointList, b.GetPrimitiveType());

    EXPECT_TRUE(c.Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false, false));
    EXPECT_TRUE(d.Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false, false));
    EXPECT_NE(c.GetMesh(), d.GetMesh());
    EXPECT_TRUE(c.IsValid() && d.IsValid());

    xDynamicMesh indexed;
    indexed.Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Uv1, 0, true);
    EXPECT_EQ(xDynamicMesh::NumIndices, indexed.GetMesh()->GetNumIndices());
}

TEST_F(DynamicMeshTest, FormatsThatSharedLettersGetMeshesOfTheirWidth)
{
    // Coord and uv0 is 5 floats, coord and weights 7: in one mesh the
    // second client would write past the end of the first's buffer.
    xDynamicMesh uv, weights;
    uv.Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Uv0, 0, false);
    weights.Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Weights, 0, false);
    ASSERT_NE(uv.GetMesh(), weights.GetMesh());
    EXPECT_EQ(5, uv.GetMesh()->GetVertexWidth());
    EXPECT_EQ(7, weights.GetMesh()->GetVertexWidth());
}

TEST_F(DynamicMeshTest, NearlyAHundredThousandVerticesFlushAtFullBuffers)
{
    xShader2* s = LoadEffect(MeshEffect(kMeshOnePass));
    xDynamicMesh dm;
    dm.Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false);
    ASSERT_TRUE(dm.IsValid());
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    gfx->SetShader(s);
    s->Begin(false);
    s->BeginPass(0);
    int calls = gfx->GetFrameDrawCalls();
    int prims = gfx->GetFramePrimitives();

    float* p = nullptr;
    int max = 0;
    dm.Begin(p, max);
    ASSERT_EQ(0xC000, max);
    EXPECT_EQ(dm.GetMesh(), gfx->GetMesh());
    // Each batch ends in a triangle of its own strip (left, middle, right
    // third); the others have no area, so a pixel shows which batches
    // reached the screen.
    const float strips[3][2] = {{-1, -0.34f}, {-0.32f, 0.32f}, {0.34f, 1}};
    const int numTriangles = 33333;
    int n = 0, batch = 0, swaps = 0;
    for (int t = 0; t < numTriangles; t++) {
        if (n + 3 > max) {
            dm.Swap(n, p);
            n = 0;
            batch++;
            swaps++;
        }
        if (n + 6 > max || t == numTriangles - 1) WriteStrip(p, strips[batch][0], strips[batch][1]);
        else WriteEmpty(p);
        n += 3;
    }
    dm.End(n);
    s->EndPass();
    s->End();
    gfx->EndScene();

    EXPECT_EQ(2, swaps);
    EXPECT_EQ(3, gfx->GetFrameDrawCalls() - calls);
    EXPECT_EQ(numTriangles, gfx->GetFramePrimitives() - prims);
    EXPECT_EQ(nullptr, gfx->GetMesh());
    EXPECT_EQ(64, Red(100, 300));
    EXPECT_EQ(64, Red(400, 300));
    EXPECT_EQ(64, Red(700, 300));
}

TEST_F(DynamicMeshTest, EndWithNothingWrittenDrawsNothingAndUnbinds)
{
    xShader2* s = LoadEffect(MeshEffect(kMeshOnePass));
    xDynamicMesh dm;
    dm.Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->SetShader(s);
    float* p = nullptr;
    int max = 0;
    dm.Begin(p, max);
    ASSERT_TRUE(p);
    EXPECT_NE(0, BoundVertexArray());
    int calls = gfx->GetFrameDrawCalls();
    dm.End(0);
    EXPECT_EQ(calls, gfx->GetFrameDrawCalls());
    EXPECT_EQ(nullptr, gfx->GetMesh());
    EXPECT_EQ(0, BoundVertexArray());
    gfx->EndScene();
}

TEST_F(DynamicMeshTest, ShaderMeshRunsEveryPassWithStateSaved)
{
    xShader2* s = LoadEffect(MeshEffect(TwoAdditive));
    xDynamicShaderMesh dm;
    dm.Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false, false);
    EXPECT_FALSE(dm.IsValid());
    dm.SetShader(s);
    ASSERT_TRUE(dm.IsValid());
    // The mesh holds a reference of its own.
    EXPECT_EQ(2, s->GetRefCount());

    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    glDisable(GL_BLEND);
    float* p = nullptr;
    int max = 0;
    dm.Begin(p, max);
    // Begin binds nothing.
    EXPECT_EQ(nullptr, gfx->GetMesh());
    WriteStrip(p, -1, 0);
    int calls = gfx->GetFrameDrawCalls();
    dm.End(3);
    EXPECT_EQ(2, gfx->GetFrameDrawCalls() - calls);
    // End leaves the mesh bound and the device state as it was.
    EXPECT_EQ(dm.GetMesh(), gfx->GetMesh());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    gfx->EndScene();
    EXPECT_EQ(128, Red(200, 300));
    EXPECT_EQ(0, Red(600, 300));
}

TEST_F(DynamicMeshTest, NonIndexedProtocolOnAnIndexedMeshIsFatal)
{
    xDynamicMesh dm;
    dm.Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, true, false);
    float* p = nullptr;
    int max = 0;
    X_EXPECT_FATAL(dm.Begin(p, max), "!this->indexedRendering");
    X_EXPECT_FATAL(dm.End(0), "!this->indexedRendering");
}

TEST_F(DynamicMeshTest, AMeshLoadedMidFrameLeavesTheBoundMeshDrawing)
{
    xShader2* s = LoadEffect(MeshEffect(kMeshOnePass));
    xDynamicMesh first;
    first.Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false, false);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    gfx->SetShader(s);
    s->Begin(false);
    s->BeginPass(0);
    float* p = nullptr;
    int max = 0;
    first.Begin(p, max);
    GLint bound = BoundVertexArray();
    WriteStrip(p, -1, 0);
    // A client that creates its mesh now, between another's Begin and End.
    xDynamicMesh late;
    late.Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Uv0, 0, false, false);
    EXPECT_EQ(bound, BoundVertexArray());
    first.End(3);
    s->EndPass();
    s->End();
    gfx->EndScene();
    EXPECT_EQ(64, Red(200, 300));
}
