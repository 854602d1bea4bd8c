//------------------------------------------------------------------------------
//  Shadow casters: loading from mesh files (and what a caster's mesh must
//  have), the silhouette table and its cache, volumes written through the
//  shadow server (sides, caps, flushes), the debug view, skinned casters
//  bent by a skeleton, and casters across a device reset. The small meshes
//  are x3d2 files written here; the cube is the xmeshtool fixture.
//------------------------------------------------------------------------------
#include "shadow/shadowfixture.h"
#include "shadow/cubescene.h"
#include "gfx2/gl/xd3d9shader.h"
#include "shadow/xshadowcaster.h"
#include "shadow/xshadowpackage.h"
#include "shadow/xshadowserver.h"
#include "character/xcharskeleton.h"
#include "kernel/xfileserver2.h"
#include "platform/display/xoswindow.h"
#include <SDL2/SDL_keycode.h>
#include <epoxy/gl.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using S = xShadowServer;

const std::string Cube = std::string(X_TEST_DATA_DIR) + "/mesh/cube.xvx2";

// Four triangles, 0 and 2 facing +z, 1 and 3 facing -z, then spare
// vertices 12 to 21 for the edges, which are made by hand to reach every
// row of the silhouette table. Group 0 holds everything, group 1 the last
// two triangles with the two face-1-only edges; group 2 has no triangles,
// group 3 no edges.
const char* PairMesh =
    "type x3d2\nnumvertices 22\nvertexwidth 3\nnumtris 4\nnumedges 8\nvertexcomps coord\nnumgroups 4\n"
    "g 0 22 0 4 0 8\ng 0 22 2 2 6 2\ng 0 22 0 0 0 0\ng 0 22 0 2 0 0\n"
    "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
    "v 0 0 0\nv 0 1 0\nv 1 0 0\n"
    "v 0 0 1\nv 1 0 1\nv 0 1 1\n"
    "v 0 0 1\nv 0 1 1\nv 1 0 1\n"
    "v 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\nv 0 0 0\n"
    "t 0 1 2\nt 3 4 5\nt 6 7 8\nt 9 10 11\n"
    "e 0 2 12 13\ne 1 3 12 13\ne 1 0 10 11\ne 0 1 12 13\n"
    "e 1 65535 14 15\ne 0 65535 16 17\ne 65535 3 18 19\ne 65535 2 20 21\n";

// A strip two units high in the z = 0 plane facing +z: the bottom row on
// joint 0, the middle and top rows on joint 1 (given as 1.7: joint
// indices are truncated). Vertex 1 is shared half and half with the
// weights scaled by 1.005; vertex 0's weight is the argument.
std::string StripMesh(float w0)
{
    std::ostringstream s;
    s << "type x3d2\nnumvertices 6\nvertexwidth 11\nnumtris 4\nnumedges 9\nvertexcomps coord weights jindices\n"
      << "numgroups 1\ng 0 6 0 4 0 9\n"
      << "v -0.5 0 0 " << w0 << " 0 0 0 0 0 0 0\n"
      << "v 0.5 0 0 0.5025 0.5025 0 0 0 1 0 0\n"
      << "v -0.5 1 0 1 0 0 0 1.7 0 0 0\n"
      << "v 0.5 1 0 1 0 0 0 1.7 0 0 0\n"
      << "v -0.5 2 0 1 0 0 0 1.7 0 0 0\n"
      << "v 0.5 2 0 1 0 0 0 1.7 0 0 0\n"
      << "t 0 1 3\nt 0 3 2\nt 2 3 5\nt 2 5 4\n"
      << "e 0 1 3 0\ne 1 2 3 2\ne 2 3 5 2\n"
      << "e 0 65535 0 1\ne 0 65535 1 3\ne 1 65535 2 0\ne 2 65535 3 5\ne 3 65535 5 4\ne 3 65535 4 2\n";
    return s.str();
}

// numTris separate triangles, each with three border edges.
std::string LooseTriangles(int numTris)
{
    std::ostringstream s;
    s << "type x3d2\nnumvertices " << numTris * 3 << "\nvertexwidth 3\nnumtris " << numTris << "\nnumedges "
      << numTris * 3 << "\nvertexcomps coord\nnumgroups 1\ng 0 " << numTris * 3 << " 0 " << numTris << " 0 "
      << numTris * 3 << "\n";
    for (int i = 0; i < numTris; i++) {
        float x = (float)(i % 100) * 0.01f, y = (float)(i / 100) * 0.01f;
        s << "v " << x << " " << y << " 0\nv " << x + 0.005f << " " << y << " 0\nv " << x << " " << y + 0.005f
          << " 0\n";
    }
    for (int i = 0; i < numTris; i++) s << "t " << 3 * i << " " << 3 * i + 1 << " " << 3 * i + 2 << "\n";
    for (int i = 0; i < numTris; i++) {
        for (int k = 0; k < 3; k++) s << "e " << i << " 65535 " << 3 * i + k << " " << 3 * i + (k + 1) % 3 << "\n";
    }
    return s.str();
}

// Darkens where the stencil count is not 0, as the shadow pass does.
const char* DarkenEffect =
    "float4 MatDiffuse = 0 0 0 0.5;\n"
    "glsl vertex vs @{\n"
    "layout(location = 0) in vec3 position;\n"
    "void main() { gl_Position = vec4(position, 1.0); }\n"
    "}@\n"
    "glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@\n"
    "technique t { pass p { vertex = vs; fragment = ps; cullmode = none; alphablendenable = true;"
    " srcblend = srcalpha; destblend = invsrcalpha; zenable = false; zwriteenable = false;"
    " stencilenable = true; stencilfunc = notequal; stencilref = 0; stencilmask = 255;"
    " stencilwritemask = 0; } }\n";

void ExpectNear3(const vector3& expected, const float* p, float tol, int v)
{
    EXPECT_NEAR(expected.x, p[0], tol) << "vertex " << v;
    EXPECT_NEAR(expected.y, p[1], tol) << "vertex " << v;
    EXPECT_NEAR(expected.z, p[2], tol) << "vertex " << v;
}

class CasterTest : public ShadowDeviceTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        x_addshadowpackage(ks);
        OpenShadowDevice();
    }
    void TearDown() override
    {
        if (shadow && shadow->InBeginLight()) shadow->EndLight();
        if (shadow && shadow->InBeginScene()) shadow->EndScene();
        CloseShadowDevice();
        for (xResource* r : held) r->Release();
        held.clear();
        flat.reset();
        ReleaseShadowServer();
        GlTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = dir.File(name);
        std::ofstream(path) << text;
        return path;
    }
    template <class T = xShadowCaster>
    T* Load(int type, const std::string& file)
    {
        xShadowCaster* c = shadow->NewShadowCaster(type, file.c_str());
        held.push_back(c);
        c->SetFilename(file.c_str());
        EXPECT_TRUE(c->Load());
        return static_cast<T*>(c);
    }
    void BeginLight(const vector3& light)
    {
        ASSERT_TRUE(gfx->BeginScene());
        ASSERT_TRUE(shadow->BeginScene());
        shadow->BeginLight(S::DirectionalLight, light);
    }
    void EndLight()
    {
        shadow->EndLight();
        shadow->EndScene();
        gfx->EndScene();
    }
    // Coordinates written into a draw type's buffer since the last flush.
    int Written(int type)
    {
        float* p = nullptr;
        int n = 0;
        shadow->GetCoordBuffer(type, p, n);
        return n;
    }
    static std::vector<int> Silhouette(const xShadowCaster* c)
    {
        std::vector<int> v;
        for (int i = 0; i < c->GetNumSilhouetteIndices(); i++) v.push_back(c->GetSilhouetteIndex(i));
        return v;
    }
    // Draws a triangle list given in world coordinates, transformed on the
    // CPU by the view and projection, with the effect.
    void DrawWorld(xShader2* effect, const std::vector<vector3>& points)
    {
        if (!flat) {
            flat.reset(new xDynamicShaderMesh);
            flat->Initialize(xGfxServer2::TriangleList, xMesh2::Coord, 0, false, false);
        }
        flat->SetShader(effect);
        float* p = nullptr;
        int max = 0;
        flat->Begin(p, max);
        const matrix44& vp = gfx->GetTransform(xGfxServer2::ViewProjection);
        for (const vector3& w : points) {
            vector4 c = vector4(w.x, w.y, w.z, 1.0f) * vp;
            *p++ = c.x / c.w;
            *p++ = c.y / c.w;
            *p++ = c.z / c.w;
        }
        flat->End((int)points.size());
    }
    // The window pixel (top row 0) of a world point.
    std::vector<int> Pixel(const vector3& w)
    {
        vector4 c = vector4(w.x, w.y, w.z, 1.0f) * gfx->GetTransform(xGfxServer2::ViewProjection);
        return {(int)((c.x / c.w + 1.0f) * 400.0f), (int)((1.0f - c.y / c.w) * 300.0f)};
    }
    int Stencil(const vector3& w)
    {
        std::vector<int> px = Pixel(w);
        glFinish();
        GLuint v = 0;
        glReadPixels(px[0], GlReadRow(599 - px[1]), 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_INT, &v);
        return (int)v;
    }

    std::vector<xResource*> held;
    std::unique_ptr<xDynamicShaderMesh> flat;
    xtest::TempDir dir;
};

} // namespace

TEST_F(CasterTest, LoadingKeepsFacesEdgesGroupsAndSharesTheCoordinates)
{
    xStaticShadowCaster* c = Load<xStaticShadowCaster>(S::StaticCaster, Cube);
    ASSERT_TRUE(c->IsValid());
    EXPECT_TRUE(c->IsA("xstaticshadowcaster"));
    EXPECT_EQ(xResource::Mesh, c->GetResourceType());
    EXPECT_EQ(12, c->GetNumFaces());
    EXPECT_EQ(18, c->GetNumEdges());
    EXPECT_EQ(1, c->GetNumGroups());
    const xShadowCaster::Face& f = c->GetFace(11);
    EXPECT_EQ((std::vector<int>{20, 22, 23}), (std::vector<int>{f.index[0], f.index[1], f.index[2]}));
    EXPECT_FALSE(f.dark);
    EXPECT_EQ(-1, f.darkStamp);
    EXPECT_EQ(-1, f.capStamp);
    // Face normals point out of the cube, normalised.
    EXPECT_NEAR(1.0f, c->GetFaceNormals()[0].x, 1e-6f);
    EXPECT_NEAR(-1.0f, c->GetFaceNormals()[11].z, 1e-6f);
    // The source mesh is gone; the coordinate copy holds three floats per
    // vertex and nothing else.
    EXPECT_EQ(nullptr, rs->FindResource((Cube + "_s").c_str(), xResource::Mesh));
    xMesh2* coords = c->GetCoordMesh();
    ASSERT_TRUE(coords);
    EXPECT_EQ(coords, rs->FindResource((Cube + "_c").c_str(), xResource::Mesh));
    EXPECT_EQ(xMesh2::Coord, coords->GetVertexComponents());
    EXPECT_EQ(24, c->GetNumCoords());
    EXPECT_EQ(0, coords->GetNumIndices() + coords->GetNumEdges());
    EXPECT_EQ(-0.5f, c->GetCoords()[3 * 21]);

    // A skinned caster of the same file would share the coordinate copy;
    // the plain mesh of the file is an object of its own.
    xMesh2* plain = gfx->NewMesh(Cube.c_str());
    held.push_back(plain);
    plain->SetFilename(Cube.c_str());
    ASSERT_TRUE(plain->Load());
    EXPECT_NE((xResource*)plain, (xResource*)c);
    EXPECT_FALSE(plain->IsA("xshadowcaster"));
    EXPECT_EQ(c, shadow->NewShadowCaster(S::StaticCaster, Cube.c_str()));
    c->Release();

    c->Unload();
    EXPECT_EQ(0, c->GetNumFaces() + c->GetNumEdges());
    EXPECT_EQ(nullptr, c->GetCoordMesh());
    EXPECT_EQ(nullptr, rs->FindResource((Cube + "_c").c_str(), xResource::Mesh));
    // Groups stay.
    EXPECT_EQ(1, c->GetNumGroups());
    ASSERT_TRUE(c->Load());
    EXPECT_EQ(12, c->GetNumFaces());
}

TEST_F(CasterTest, TheSilhouetteTableCoversEveryRowInEdgeOrder)
{
    xShadowCaster* c = Load(S::StaticCaster, Write("pairs.x3d2", PairMesh));
    const struct {
        vector3 light;
        std::vector<int> pairs;
    } cases[] = {
        // Faces 1 and 3 dark.
        {vector3(0, 0, 1), {10, 11, 13, 12, 14, 15, 17, 16, 18, 19, 21, 20}},
        // Faces 0 and 2 dark.
        {vector3(0, 0, -1), {11, 10, 12, 13, 15, 14, 16, 17, 19, 18, 20, 21}},
    };
    for (const auto& k : cases) {
        c->UpdateSilhouette(S::DirectionalLight, k.light, 0);
        EXPECT_EQ(k.pairs, Silhouette(c)) << k.light.z;
        // Room grows in steps of max(16, edges / 16).
        EXPECT_EQ(16, c->GetSilhouetteCapacity());
    }
}

TEST_F(CasterTest, TheSilhouetteIsReusedUntilTheLightInModelSpaceOrTheGroupChanges)
{
    xShadowCaster* c = Load(S::StaticCaster, Write("pairs.x3d2", PairMesh));
    BeginLight(vector3(0, 0, 3));
    matrix44 m;
    m.SetTranslation(vector3(5, 0, 0));
    c->RenderShadow(m, 0);
    const int stamp = xShadowCaster::GetDarkStampCounter();
    EXPECT_EQ(stamp, c->GetFace(1).darkStamp);
    EXPECT_TRUE(c->GetFace(1).dark);
    // Moving the node does not turn the light in model space.
    m.SetTranslation(vector3(-2, 1, 0));
    c->RenderShadow(m, 0);
    EXPECT_EQ(stamp, xShadowCaster::GetDarkStampCounter());
    EXPECT_EQ(12, c->GetNumSilhouetteIndices());
    // Another group: a new silhouette with the darkness already known.
    c->RenderShadow(m, 1);
    EXPECT_EQ(stamp, xShadowCaster::GetDarkStampCounter());
    EXPECT_EQ(1, c->GetLastGroupIndex());
    EXPECT_EQ((std::vector<int>{18, 19, 21, 20}), Silhouette(c));
    // A half turn about y flips the light in model space.
    matrix44 turned;
    turned.RotateY(3.14159265f);
    c->RenderShadow(turned, 1);
    EXPECT_EQ(stamp + 1, xShadowCaster::GetDarkStampCounter());
    EXPECT_EQ((std::vector<int>{19, 18, 20, 21}), Silhouette(c));
    EXPECT_NEAR(-3.0f, c->GetLightCache().z, 1e-5f);
    EndLight();

    // Changes up to 1e-7 are the same light.
    c->UpdateSilhouette(S::DirectionalLight, c->GetLightCache() + vector3(0, 0, 5e-8f), 1);
    EXPECT_EQ(stamp + 1, xShadowCaster::GetDarkStampCounter());
    c->UpdateSilhouette(S::DirectionalLight, c->GetLightCache() + vector3(0, 1e-6f, 0), 1);
    EXPECT_EQ(stamp + 2, xShadowCaster::GetDarkStampCounter());
}

TEST_F(CasterTest, ACubeAboveTheGroundShadowsThePixelsUnderIt)
{
    xShadowCaster* c = Load(S::StaticCaster, Cube);
    xShader2* ground = LoadEffect(FloorEffect);
    xShader2* darken = LoadEffect(DarkenEffect);
    // Seen from above and in front; the cube floats 1.5 units above the
    // ground (its centre at y = 2), which is not drawn: only its shadow is.
    matrix44 view = CubeCamera();
    view.Invert();
    matrix44 proj;
    proj.PerspFovRh(0.9f, 800.0f / 600.0f, 0.5f, 100.0f);
    gfx->SetTransform(xGfxServer2::View, view);
    gfx->SetTransform(xGfxServer2::Projection, proj);
    const matrix44 model = CubeModel();
    const std::vector<vector3>& under = CubeUnder;
    const std::vector<vector3>& beside = CubeBeside;
    for (const auto& k : CubeShadowCases) {
        SCOPED_TRACE(CubeTrace(k));
        shadow->SetUseZFail(k.zfail);
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(7, 0, 0, 0, 1, 1, 0);
        DrawWorld(ground, {vector3(-8, 0, -8), vector3(8, 0, -8), vector3(-8, 0, 8), vector3(8, 0, -8),
                           vector3(8, 0, 8), vector3(-8, 0, 8)});
        ASSERT_TRUE(shadow->BeginScene());
        shadow->BeginLight(S::DirectionalLight, k.light);
        int other = k.zfail ? S::ZPass : S::ZFail;
        c->RenderShadow(model, 0);
        EXPECT_EQ(2 * k.pairs, c->GetNumSilhouetteIndices());
        EXPECT_EQ(k.coords, Written(k.zfail ? S::ZFail : S::ZPass));
        EXPECT_EQ(0, Written(other));
        shadow->EndLight();
        shadow->EndScene();
        if (1 == k.light.x) {
            gfx->EndScene();
            gfx->PresentScene();
            continue;
        }
        for (const vector3& w : under) EXPECT_EQ(1, Stencil(w)) << w.x << " " << w.z;
        for (const vector3& w : beside) EXPECT_EQ(0, Stencil(w)) << w.x << " " << w.z;
        DrawWorld(darken, {vector3(-8, 0, -8), vector3(8, 0, -8), vector3(-8, 0, 8), vector3(8, 0, -8),
                           vector3(8, 0, 8), vector3(-8, 0, 8)});
        gfx->EndScene();
        for (const vector3& w : under) {
            std::vector<int> px = Pixel(w);
            EXPECT_NEAR(64, RgbAt(px[0], px[1])[1], 2) << w.x << " " << w.z;
        }
        for (const vector3& w : beside) {
            std::vector<int> px = Pixel(w);
            EXPECT_NEAR(128, RgbAt(px[0], px[1])[1], 2) << w.x << " " << w.z;
        }
        gfx->PresentScene();
    }
}

TEST_F(CasterTest, AVolumeBeyondTheBufferFlushesAtTriangleBoundaries)
{
    const int numTris = 5500;
    xShadowCaster* c = Load(S::StaticCaster, Write("loose.x3d2", LooseTriangles(numTris)));
    BeginLight(vector3(0, 0, 1));
    const int max = shadow->GetMaxNumCoords(S::ZPass);
    ASSERT_EQ(0xC000, max);
    int calls = static_cast<xD3D9Server*>(gfx)->GetFrameDrawCalls();
    int prims = static_cast<xD3D9Server*>(gfx)->GetFramePrimitives();
    c->RenderShadow(matrix44(), 0);
    // Every border edge is a side: more than one buffer full.
    ASSERT_EQ(2 * 3 * numTris, c->GetNumSilhouetteIndices());
    EXPECT_GT(3 * 3 * numTris, max);
    EXPECT_EQ(1, static_cast<xD3D9Server*>(gfx)->GetFrameDrawCalls() - calls);
    EXPECT_EQ(max / 3, static_cast<xD3D9Server*>(gfx)->GetFramePrimitives() - prims);
    EXPECT_EQ(3 * 3 * numTris - max, Written(S::ZPass));
    // The silhouette's room grew in steps of edges / 16.
    const int step = 3 * numTris / 16;
    EXPECT_EQ(0, c->GetSilhouetteCapacity() % step);
    EXPECT_LT(c->GetSilhouetteCapacity() - c->GetNumSilhouetteIndices(), step);
    EndLight();
    EXPECT_EQ(3 * numTris, static_cast<xD3D9Server*>(gfx)->GetFramePrimitives() - prims);
}

TEST_F(CasterTest, TheDebugViewDrawsFacesEdgesAndSilhouette)
{
    xShadowCaster* c = Load(S::StaticCaster, Write("pairs.x3d2", PairMesh));
    shadow->SetDebugShadows(true);
    BeginLight(vector3(0, 0, 1));
    matrix44 m;
    m.SetTranslation(vector3(0.25f, 0, 0));
    xD3D9Server* d = static_cast<xD3D9Server*>(gfx);
    int calls = d->GetFrameDrawCalls();
    int prims = d->GetFramePrimitives();
    c->RenderShadow(m, 0);
    // Dark faces (2 triangles), lit faces (2), border edges (4 lines),
    // inner edges (4) and the six silhouette lines.
    EXPECT_EQ(5, d->GetFrameDrawCalls() - calls);
    EXPECT_EQ(2 + 2 + 4 + 4 + 6, d->GetFramePrimitives() - prims);
    // Drawn with the caster's matrix, which is taken back for the volumes
    // (written in world space) that the server flushes later.
    EXPECT_EQ(matrix44(), gfx->GetTransform(xGfxServer2::Model));
    EXPECT_EQ(0, gfx->GetTransformStackDepth(xGfxServer2::Model));
    // The last debug mesh is the silhouette: unnamed, write-once, coords.
    xMesh2* debug = c->GetDebugMesh();
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug, gfx->GetMesh());
    EXPECT_EQ(12, gfx->GetVertexRangeNum());
    EXPECT_EQ(0, gfx->GetIndexRangeNum());
    EXPECT_EQ(xMesh2::Coord, debug->GetVertexComponents());
    EXPECT_EQ(xMesh2::WriteOnce, debug->GetUsage());
    EXPECT_EQ(0, strncmp("unique", debug->GetResourceName(), 6));
    // The volume is written as well.
    EXPECT_EQ(18, Written(S::ZPass));
    // Group 1 has no inner edges: four parts. Later groups of the four
    // fade: the silhouette, drawn last, is (s, 0, 1, 1) with s = 1 - 1 / 4.
    calls = d->GetFrameDrawCalls();
    c->RenderShadow(m, 1);
    EXPECT_EQ(4, d->GetFrameDrawCalls() - calls);
    xFloat4 colour = static_cast<xD3D9Shader*>(shadow->GetDebugShader())
                         ->GetCurParams()
                         .GetArg(xShaderState::MatDiffuse)
                         .GetFloat4();
    EXPECT_EQ((std::vector<float>{0.75f, 0, 1, 1}), (std::vector<float>{colour.x, colour.y, colour.z, colour.w}));
    X_EXPECT_FATAL(c->RenderShadow(m, 2), "numGroupFaces > 0");
    X_EXPECT_FATAL(c->RenderShadow(m, 3), "numGroupEdges > 0");
    EndLight();
}

TEST_F(CasterTest, MeshesThatCannotCastAndCallsThatMustNotHappenAreFatal)
{
    X_EXPECT_FATAL(Load(S::StaticCaster, std::string(X_TEST_DATA_DIR) + "/mesh/cube_src.x3d2"),
                   "The mesh used for shadow casting must have edges!");
    // Meshes made by code reach the face checks.
    const struct {
        int numIndices;
        const char* message;
    } faces[] = {
        {0, "The mesh used for shadow casting must have triangle data!"},
        {4, "The indices must be a triangle list!"},
    };
    for (const auto& f : faces) {
        xMesh2* mesh = gfx->NewMesh(nullptr);
        held.push_back(mesh);
        mesh->SetUsage(xMesh2::ReadOnly);
        mesh->SetVertexComponents(xMesh2::Coord);
        mesh->SetNumVertices(3);
        mesh->SetNumIndices(f.numIndices);
        mesh->SetNumEdges(1);
        ASSERT_TRUE(mesh->Load());
        mesh->SetFilled();
        xShadowCaster* c = shadow->NewShadowCaster(S::StaticCaster, "code");
        held.push_back(c);
        X_EXPECT_FATAL(c->CopyFromMesh(mesh), f.message);
    }
    // A skinned caster needs weights and joint indices.
    X_EXPECT_FATAL(Load(S::SkinCaster, Cube), "must have weights and JIndices!");

    xShadowCaster* base = static_cast<xShadowCaster*>(ks->New("xshadowcaster", "/base"));
    X_EXPECT_FATAL(base->GetFaceNormals(), "Pure Virual function 'xShadowCaster::GetFaceNormals\\(\\)' called!");
    X_EXPECT_FATAL(base->GetCoords(), "Pure Virual function 'xShadowCaster::GetCoords\\(\\)' called!");
    X_EXPECT_FATAL(base->GetNumCoords(), "Pure Virual function 'xShadowCaster::GetNumCoords\\(\\)' called!");
    EXPECT_TRUE(base->ApplyShadow());
    base->Release();

    xShadowCaster* c = Load(S::StaticCaster, Cube);
    ASSERT_TRUE(gfx->BeginScene());
    ASSERT_TRUE(shadow->BeginScene());
    shadow->BeginLight(2, vector3(0, 5, 0));
    X_EXPECT_FATAL(c->RenderShadow(matrix44(), 0), "FIXME: Point light not supported yet.");
}

TEST_F(CasterTest, ASkinnedStripBendsWithItsSkeleton)
{
    const std::string strip = Write("strip.x3d2", StripMesh(1.0f));
    xSkinShadowCaster* c = Load<xSkinShadowCaster>(S::SkinCaster, strip);
    // A rigid caster of the file is another object sharing the coordinates.
    xStaticShadowCaster* rigid = Load<xStaticShadowCaster>(S::StaticCaster, strip);
    EXPECT_NE((xShadowCaster*)rigid, (xShadowCaster*)c);
    EXPECT_EQ(c->GetCoordMesh(), rigid->GetCoordMesh());
    ASSERT_EQ(6, c->GetNumWeightsAndJIndices());
    EXPECT_EQ(1, c->GetWeightsAndJIndices(2).jIndices[0]);
    EXPECT_EQ(0.5025f, c->GetWeightsAndJIndices(1).weights[1]);
    X_EXPECT_FATAL(c->UpdateSkinning(), "0 != this->charSkeleton");

    xCharSkeleton skeleton;
    skeleton.BeginJoints(2);
    skeleton.SetJoint(0, -1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1));
    skeleton.SetJoint(1, 0, vector3(0, 1, 0), quaternion(), vector3(1, 1, 1));
    // The upper half turns a quarter about z at the middle.
    quaternion bend;
    bend.SetRotateAxisAngle(vector3(0, 0, 1), 1.5707963f);
    skeleton.GetJointAt(1).SetTranslate(vector3(0, 1, 0));
    skeleton.GetJointAt(1).SetRotate(bend);
    skeleton.Evaluate();
    c->SetCharSkeleton(&skeleton);

    BeginLight(vector3(0, 0, 1));
    const int stamp = xShadowCaster::GetDarkStampCounter();
    c->RenderShadow(matrix44(), 0);
    const vector3 expected[6] = {
        vector3(-0.5f, 0, 0),
        // Half on each joint after dividing the weights by 1.005.
        vector3(0.75f, 0.75f, 0),
        vector3(0, 0.5f, 0), vector3(0, 1.5f, 0), vector3(-1, 0.5f, 0), vector3(-1, 1.5f, 0),
    };
    ASSERT_EQ(6, c->GetNumCoords());
    for (int v = 0; v < 6; v++) {
        const float* p = c->GetCoords() + 3 * v;
        ExpectNear3(expected[v], p, 1e-5f, v);
    }
    // The normals follow: the half-shared vertex turned face 1 over.
    EXPECT_TRUE(c->GetFace(1).dark);
    EXPECT_FALSE(c->GetFace(3).dark);
    EXPECT_NEAR(1.0f, c->GetFaceNormals()[3].z, 1e-5f);
    // Every render is a new silhouette, even unchanged.
    c->RenderShadow(matrix44(), 0);
    EXPECT_EQ(stamp + 2, xShadowCaster::GetDarkStampCounter());
    EndLight();

    for (float w : {0.98f, 1.02f}) {
        xSkinShadowCaster* bad =
            Load<xSkinShadowCaster>(S::SkinCaster, Write("bad" + std::to_string(w) + ".x3d2", StripMesh(w)));
        bad->SetCharSkeleton(&skeleton);
        X_EXPECT_FATAL(bad->UpdateSkinning(), "weightSum > 0.99f && weightSum < 1.01f");
    }

    c->Unload();
    EXPECT_EQ(0, c->GetNumWeightsAndJIndices() + c->GetNumCoords());
    EXPECT_EQ(nullptr, c->GetCoordMesh());
}

TEST_F(CasterTest, CastersUnloadAndReloadWithTheDevice)
{
    xShadowCaster* c = Load(S::StaticCaster, Cube);
    BeginLight(vector3(0, 1, 0));
    c->RenderShadow(matrix44(), 0);
    EndLight();
    EXPECT_FALSE(c->IsDirty());
    const uint32_t id = WindowId();
    xOsInjectKey(id, SDLK_LALT, true, true);
    xOsInjectKey(id, SDLK_RETURN, true, true);
    xOsInjectKey(id, SDLK_RETURN, false, true);
    xOsInjectKey(id, SDLK_LALT, false, false);
    Pump();
    ASSERT_EQ(xDisplayMode2::Fullscreen, gfx->GetDisplayMode().GetType());
    // Unloaded (the silhouette forgotten) and loaded again.
    EXPECT_TRUE(c->IsValid());
    EXPECT_TRUE(c->IsDirty());
    EXPECT_EQ(12, c->GetNumFaces());
    ASSERT_TRUE(c->GetNumCoords() == 24 && c->GetCoords());
    BeginLight(vector3(0, 1, 0));
    c->RenderShadow(matrix44(), 0);
    EXPECT_EQ(8, c->GetNumSilhouetteIndices());
    EndLight();
}
