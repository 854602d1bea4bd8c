//------------------------------------------------------------------------------
//  The server's geometry binding and draws: the counters per draw kind,
//  pixels drawn through the current shader's passes, mesh and mesh array
//  excluding each other, instanced draws.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "gfx2/gl/xd3d9mesh.h"
#include "gfx2/gl/xd3d9shader.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <epoxy/gl.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// MatDiffuse is either a constant 0.25 red or an instance value; the vertex stage passes the
// position straight through as clip space, and the fragment stage writes MatDiffuse. At 8 bits,
// 0.25 reads back as 64 per pass.
std::string Effect(const std::string& passes, bool instanced = false)
{
    return std::string(instanced ? "float4 MatDiffuse < bool Instance = true; >;\n" : "float4 MatDiffuse = 0.25 0 0 1;\n") +
           "glsl vertex vs @{\n"
           "layout(location = 0) in vec3 position;\n"
           "void main() { gl_Position = vec4(position, 1.0); }\n"
           "}@\n"
           "glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@\n"
           "technique t { " +
           passes + " }\n";
}

// One opaque pass with no depth test, so the quad's z never hides it.
const char* OnePass = "pass a { vertex = vs; fragment = ps; alphablendenable = false; zenable = false; }";
// The first pass writes 64 red; the next two add theirs with one/one blending, so three passes
// give 64 + 64 + 64 = 192.
const char* ThreeAdditive =
    "pass a { vertex = vs; fragment = ps; alphablendenable = false; zenable = false; }"
    "pass b { vertex = vs; fragment = ps; alphablendenable = true; srcblend = one; destblend = one; }"
    "pass c { vertex = vs; fragment = ps; alphablendenable = true; srcblend = one; destblend = one; }";

class DrawTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_TEST_DATA_DIR "/../../data/shaders"));
        Open();
    }
    void TearDown() override
    {
        // The scene is ended and every binding cleared before the resources are released, so the
        // server points at none of them.
        if (gfx->InBeginScene()) gfx->EndScene();
        gfx->SetMesh(nullptr);
        gfx->SetMeshArray(nullptr);
        gfx->SetShader(nullptr);
        gfx->SetInstanceStream(nullptr);
        for (xResource* r : owned) r->Release();
        GlTest::TearDown();
    }
    // The left half of the target as a quad (4 corners, clip space) with
    // the indices of two triangles and a seventh that no triangle uses.
    xMesh2* Quad()
    {
        // The corners run from x -1 to 0 in clip space: columns 0 to 399 of the 800-wide target,
        // at every row.
        xMesh2* m = gfx->NewMesh(nullptr);
        m->SetUsage(xMesh2::WriteOnce);
        m->SetVertexComponents(xMesh2::Coord);
        m->SetNumVertices(4);
        m->SetNumIndices(7);
        EXPECT_TRUE(m->Load());
        const float corners[12] = {-1, -1, 0.5f, 0, -1, 0.5f, -1, 1, 0.5f, 0, 1, 0.5f};
        float* v = m->LockVertices();
        for (int i = 0; i < 12; i++) v[i] = corners[i];
        m->UnlockVertices();
        // Triangles 0,1,2 and 2,1,3; the trailing 0 makes seven indices, which a triangle list
        // turns into two triangles with one index left over.
        const ushort tris[7] = {0, 1, 2, 2, 1, 3, 0};
        ushort* ix = m->LockIndices();
        for (int i = 0; i < 7; i++) ix[i] = tris[i];
        m->UnlockIndices();
        // Released in TearDown after the server lets go of it.
        owned.push_back(m);
        return m;
    }
    std::vector<int> Pixel(int x, int y)
    {
        uint8_t rgba[4] = {0, 0, 0, 0};
        EXPECT_TRUE(gfx->ReadBackBufferPixel(x, y, rgba));
        return {rgba[0], rgba[1], rgba[2]};
    }
    static GLint BoundVertexArray()
    {
        GLint v = 0;
        // Read straight from GL, not from the server, to see what is really bound.
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &v);
        return v;
    }

    xtest::TempDir dir;
    std::vector<xResource*> owned;
};

} // namespace

TEST_F(DrawTest, CountersAndPixelsPerDrawKind)
{
    enum Kind { Indexed, Plain, IndexedInPass, InPass };
    struct Case {
        const char* name;
        Kind kind;
        int type;
        int elements;
        const char* passes;
        int drawCalls;
        int primitives;
        int red; // at the quad's centre, 64 per pass drawn
    };
    // A type outside the table still counts one call but no primitives and draws nothing. A red of
    // -1 skips the pixel check: four vertices as a line strip give three lines. Three passes draw
    // three times but count the primitives once. DrawIndexedInPass draws only in the pass already
    // begun, so the three-pass effect gives 64.
    const Case cases[] = {
        {"7 indices as a triangle list", Indexed, xGfxServer2::TriangleList, 7, OnePass, 1, 2, 64},
        {"a type outside the table", Indexed, 6, 6, OnePass, 1, 0, 0},
        {"three passes count once", Indexed, xGfxServer2::TriangleList, 6, ThreeAdditive, 3, 2, 192},
        {"4 vertices as a strip", Plain, xGfxServer2::TriangleStrip, 4, OnePass, 1, 2, 64},
        {"a line strip", Plain, xGfxServer2::LineStrip, 4, OnePass, 1, 3, -1},
        {"in a pass, indexed", IndexedInPass, xGfxServer2::TriangleList, 6, ThreeAdditive, 1, 2, 64},
        {"in a pass", InPass, xGfxServer2::TriangleStrip, 4, OnePass, 1, 2, 64},
        {"in a pass, a type outside the table", InPass, 7, 4, OnePass, 1, 0, 0},
    };
    xMesh2* quad = Quad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh effect for each case; each one is released by TearDown.
        xShader2* s = LoadEffect(Effect(c.passes));
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(7, 0, 0, 0, 1, 1, 0);
        gfx->SetMesh(quad);
        gfx->SetShader(s);
        // Indexed kinds read all four vertices through the indices; plain kinds draw c.elements
        // vertices directly.
        gfx->SetVertexRange(0, c.kind == Indexed || c.kind == IndexedInPass ? 4 : c.elements);
        gfx->SetIndexRange(0, c.elements);
        // Read before the draw, so the differences below belong to this draw alone.
        int calls = gfx->GetFrameDrawCalls();
        int prims = gfx->GetFramePrimitives();
        auto type = (xGfxServer2::PrimitiveType)c.type;
        if (Indexed == c.kind) gfx->DrawIndexed(type);
        if (Plain == c.kind) gfx->Draw(type);
        if (IndexedInPass == c.kind || InPass == c.kind) {
            // The in-pass draws expect the caller to have begun the shader and a pass; they draw
            // once, in that pass.
            s->Begin(false);
            s->BeginPass(0);
            if (IndexedInPass == c.kind) gfx->DrawIndexedInPass(type);
            else gfx->DrawInPass(type);
            s->EndPass();
            s->End();
        }
        EXPECT_EQ(c.drawCalls, gfx->GetFrameDrawCalls() - calls);
        EXPECT_EQ(c.primitives, gfx->GetFramePrimitives() - prims);
        gfx->EndScene();
        if (c.red >= 0) {
            // (200, 300) lies inside the left half that the quad covers.
            EXPECT_EQ((std::vector<int>{c.red, 0, 0}), Pixel(200, 300));
            // The right half stays clear.
            EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(600, 300));
        }
        gfx->PresentScene();
        // Presenting starts a new frame count.
        EXPECT_EQ(0, gfx->GetFrameDrawCalls());
    }
}

TEST_F(DrawTest, APartialIndexRangeDrawsOnlyItsTriangles)
{
    xMesh2* quad = Quad();
    gfx->SetShader(LoadEffect(Effect(OnePass)));
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    gfx->SetMesh(quad);
    gfx->SetVertexRange(0, 4);
    // The second triangle only: 2, 1, 3 covers the upper right of the quad.
    gfx->SetIndexRange(3, 3);
    gfx->DrawIndexed(xGfxServer2::TriangleList);
    gfx->EndScene();
    // With top row 0, (390, 10) lies near the quad's upper right corner and (10, 590) near its
    // lower left, outside triangle 2,1,3.
    EXPECT_EQ((std::vector<int>{64, 0, 0}), Pixel(390, 10));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(10, 590));
}

TEST_F(DrawTest, MeshAndMeshArrayExcludeEachOther)
{
    xMesh2* quad = Quad();
    xMeshArray* a = gfx->NewMeshArray(nullptr);
    owned.push_back(a);
    a->SetFilenameAt(0, (std::string(X_TEST_DATA_DIR) + "/mesh/cube.xvx2").c_str());
    ASSERT_TRUE(a->Load());

    gfx->SetMeshArray(a);
    // Binding either one binds its own vertex array; setting the other clears it.
    EXPECT_EQ((GLint) static_cast<xD3D9MeshArray*>(a)->GetVertexArray(), BoundVertexArray());
    gfx->SetMesh(quad);
    EXPECT_EQ(nullptr, gfx->GetMeshArray());
    EXPECT_EQ(quad, gfx->GetMesh());
    EXPECT_EQ((GLint) static_cast<xD3D9Mesh*>(quad)->GetVertexArray(), BoundVertexArray());
    gfx->SetMeshArray(a);
    EXPECT_EQ(nullptr, gfx->GetMesh());
    EXPECT_EQ(a, gfx->GetMeshArray());
    gfx->SetMeshArray(nullptr);
    // Clearing the bound array leaves vertex array 0 bound, as does setting a null mesh.
    EXPECT_EQ(0, BoundVertexArray());

    gfx->SetMesh(quad);
    gfx->SetMesh(nullptr);
    EXPECT_EQ(nullptr, gfx->GetMesh());
    EXPECT_EQ(0, BoundVertexArray());
}

TEST_F(DrawTest, InstancesSetTheirValuesInOrderInOneDrawCall)
{
    xMesh2* quad = Quad();
    xShader2* s = LoadEffect(Effect(OnePass, true));
    xInstanceStream::Declaration decl;
    // The one instance-marked parameter, MatDiffuse, gives a declaration of one element.
    ASSERT_EQ(1, s->BuildInstanceDeclaration(decl));
    xInstanceStream* stream = gfx->NewInstanceStream(nullptr);
    owned.push_back(stream);
    stream->SetDeclaration(decl);
    ASSERT_TRUE(stream->Load());
    // Nine red instances, then a green one: the last drawn shows.
    EXPECT_EQ(nullptr, stream->Lock(xInstanceStream::Write));
    for (int i = 0; i < 10; i++) {
        // Instances 0 to 8 are red, instance 9 green.
        const float colour[4] = {i < 9 ? 1.0f : 0.0f, i < 9 ? 0.0f : 1.0f, 0, 1};
        stream->AppendValues(colour, 4);
    }
    stream->Unlock();
    ASSERT_EQ(10, stream->GetNumInstances());

    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    gfx->SetMesh(quad);
    gfx->SetShader(s);
    gfx->SetInstanceStream(stream);
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    int calls = gfx->GetFrameDrawCalls();
    int prims = gfx->GetFramePrimitives();
    s->Begin(false);
    s->BeginPass(0);
    gfx->DrawIndexedInPass(xGfxServer2::TriangleList);
    s->EndPass();
    s->End();
    EXPECT_EQ(1, gfx->GetFrameDrawCalls() - calls);
    // Ten instances of two triangles each: 20 primitives in one call.
    EXPECT_EQ(10 * 2, gfx->GetFramePrimitives() - prims);
    gfx->EndScene();
    // Every instance covers the same quad without blending, so the last one, the green one, is
    // what shows.
    EXPECT_EQ((std::vector<int>{0, 255, 0}), Pixel(200, 300));
}

TEST_F(DrawTest, AQuadThroughTheShapeShaderTakesItsColour)
{
    // The shape effect needs normals: a flat quad facing the eye.
    xMesh2* m = gfx->NewMesh(nullptr);
    owned.push_back(m);
    m->SetVertexComponents(xMesh2::Coord | xMesh2::Normal);
    m->SetNumVertices(4);
    m->SetNumIndices(6);
    ASSERT_TRUE(m->Load());
    const float v[24] = {-1, -1, 0.5f, 0, 0, -1, 0, -1, 0.5f, 0, 0, -1,
                         -1, 1,  0.5f, 0, 0, -1, 0, 1,  0.5f, 0, 0, -1};
    float* pv = m->LockVertices();
    for (int i = 0; i < 24; i++) pv[i] = v[i];
    m->UnlockVertices();
    ushort* pi = m->LockIndices();
    const ushort ix[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; i++) pi[i] = ix[i];
    m->UnlockIndices();

    xShader2* shape = gfx->GetShapeShader();
    ASSERT_TRUE(shape);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(7, 0, 0, 0, 1, 1, 0);
    // Identity transforms leave the clip-space corners where they are written.
    gfx->SetTransform(xGfxServer2::Model, matrix44());
    gfx->SetTransform(xGfxServer2::View, matrix44());
    gfx->SetTransform(xGfxServer2::Projection, matrix44());
    shape->SetFloat4(xShaderState::MatDiffuse, xFloat4{1, 0, 1, 1});
    gfx->SetMesh(m);
    gfx->SetShader(shape);
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    gfx->DrawIndexed(xGfxServer2::TriangleList);
    gfx->EndScene();
    std::vector<int> p = Pixel(200, 300);
    // Lit at least half, magenta only.
    EXPECT_GE(p[0], 127);
    EXPECT_EQ(0, p[1]);
    EXPECT_EQ(p[0], p[2]);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Pixel(600, 300));
}

TEST_F(DrawTest, SharedParametersFollowTheTargetTheCameraAndSurviveALoss)
{
    xShader2* shared = gfx->GetSharedShader();
    ASSERT_TRUE(shared);
    // A reference to the shader's current values, so later reads see each update the server makes.
    const xShaderParams& values = static_cast<xD3D9Shader*>(shared)->GetCurParams();
    xTexture2* rt = gfx->NewRenderTarget("rt", 512, 256, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor);
    ASSERT_TRUE(rt);
    owned.push_back(rt);
    gfx->SetRenderTarget(rt);
    ASSERT_TRUE(gfx->BeginScene());
    xFloat4 res = values.GetArg(xShaderState::DisplayResolution).GetFloat4();
    // Inside a scene on the 512 x 256 target the resolution is the target's; back on the display
    // it is 800 wide.
    EXPECT_EQ((std::vector<float>{512, 256, 0, 0}), (std::vector<float>{res.x, res.y, res.z, res.w}));
    gfx->EndScene();
    gfx->SetRenderTarget(nullptr);
    ASSERT_TRUE(gfx->BeginScene());
    res = values.GetArg(xShaderState::DisplayResolution).GetFloat4();
    EXPECT_EQ(800.0f, res.x);
    gfx->EndScene();

    // A camera with a changed projection sets the Projection transform.
    xCamera2 cam;
    cam.SetAngleOfView(30.0f);
    // The expected projection comes from a copy of the camera; memcmp demands the same bytes, not
    // just close values.
    matrix44 expected = xCamera2(cam).GetProjection();
    gfx->SetCamera(cam);
    EXPECT_EQ(0, memcmp(&expected, &gfx->GetTransform(xGfxServer2::Projection), sizeof(matrix44)));
    matrix44 p = values.GetArg(xShaderState::Projection).GetMatrix44();
    EXPECT_EQ(0, memcmp(&expected, &p, sizeof(matrix44)));

    // Lights added while the device is lost change nothing and end nothing.
    gfx->SimulateDeviceLoss(2, 1);
    // While the device is lost no scene can begin.
    EXPECT_FALSE(gfx->BeginScene());
    xLight light;
    light.diffuse = vector4(0.5f, 0.25f, 0, 1);
    EXPECT_EQ(1, gfx->AddLight(light));
}

// A band of columns keeps draws inside it (a column one pixel wider on
// each side, so that what covers the rest never leaves a gap), not clears;
// (0, 1) lifts it.
TEST_F(DrawTest, AScissorBandKeepsDrawsNotClearsToItsColumns)
{
    xMesh2* quad = Quad();
    gfx->SetShader(LoadEffect(Effect(OnePass)));
    ASSERT_TRUE(gfx->BeginScene());
    // 0.125 and 0.375 of 800 columns are 100 and 300, so columns 100 to 299 form the band and 99
    // and 300 its margin.
    gfx->SetScissorBand(0.125f, 0.375f);
    // The blue clear reaches columns 10 and 790 alike: the band does not limit clears.
    gfx->Clear(7, 0, 0, 1, 1, 1, 0);
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Pixel(10, 300));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Pixel(790, 300));
    gfx->SetMesh(quad);
    gfx->SetVertexRange(0, 4);
    gfx->SetIndexRange(0, 6);
    gfx->DrawIndexed(xGfxServer2::TriangleList);
    // Columns 100 to 299 are the band; 99 and 300 the margin.
    for (int x : {99, 100, 200, 299, 300}) EXPECT_EQ((std::vector<int>{64, 0, 0}), Pixel(x, 300)) << x;
    // 301 and 390 are inside the quad but outside the band, so the clear's blue stays there.
    for (int x : {10, 98, 301, 390}) EXPECT_EQ((std::vector<int>{0, 0, 255}), Pixel(x, 300)) << x;
    // The whole height is drawn.
    EXPECT_EQ((std::vector<int>{64, 0, 0}), Pixel(200, 0));
    EXPECT_EQ((std::vector<int>{64, 0, 0}), Pixel(200, 599));
    // Once the band is lifted the whole quad draws, while the right half keeps the clear's blue.
    gfx->SetScissorBand(0.0f, 1.0f);
    gfx->DrawIndexed(xGfxServer2::TriangleList);
    EXPECT_EQ((std::vector<int>{64, 0, 0}), Pixel(10, 300));
    EXPECT_EQ((std::vector<int>{0, 0, 255}), Pixel(600, 300));
    gfx->EndScene();
}
