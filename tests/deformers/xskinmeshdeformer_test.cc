//------------------------------------------------------------------------------
//  The CPU skin deformer: four joints per vertex through the palette,
//  weights taken as they are, other components copied, only the range
//  touched; and the checks that keep it inside both meshes.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "deformers/xskinmeshdeformer.h"
#include "deformers/xskinshapenode.h"
#include "character/xcharskeleton.h"
#include "mathlib/mathexpect.h"
#include "support/xtestsupport.h"

namespace {

const int Out = xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0 | xMesh2::Color;
const int In = Out | xMesh2::Weights | xMesh2::JIndices;
// Floats per vertex: 3 + 3 + 2 + 4 (+ 4 + 4).
const int OutWidth = 12;
const int InWidth = 20;
const int NumVertices = 200;

class DeformerTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        src = Mesh("src", In, NumVertices);
        dst = Mesh("dst", Out, NumVertices);
        // Joint 0 stays, joint 1 moves by (10, 0, 0), joint 2 turns a
        // quarter about z.
        skel.BeginJoints(3);
        for (int j = 0; j < 3; j++) skel.SetJoint(j, -1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1));
        skel.GetJointAt(1).SetTranslate(vector3(10, 0, 0));
        quaternion q;
        q.SetRotateAxisAngle(vector3(0, 0, 1), 1.5707963f);
        skel.GetJointAt(2).SetRotate(q);
        skel.Evaluate();
        // Palette position 0 is joint 2, 1 joint 0, 2 joint 1.
        for (int j : {2, 0, 1}) palette.Append(j);
        // Every output vertex starts as a marker.
        float* d = dst->LockVertices();
        for (int i = 0; i < NumVertices * OutWidth; i++) d[i] = -7.0f;
        dst->UnlockVertices();
    }
    void TearDown() override
    {
        src->Release();
        dst->Release();
        GfxTest::TearDown();
    }
    xMesh2* Mesh(const char* name, int comps, int n)
    {
        xMesh2* m = gfx->NewMesh(name);
        m->SetVertexComponents(comps);
        m->SetNumVertices(n);
        EXPECT_TRUE(m->Load());
        return m;
    }
    // Position, normal, uv, colour, weights and palette positions.
    void SetVertex(int i, const vector3& p, const vector3& n, const float w[4], const float jp[4])
    {
        float* v = src->LockVertices() + i * InWidth;
        const float fixed[] = {p.x, p.y, p.z, n.x, n.y, n.z, 0.25f, 0.75f, 0.1f, 0.2f, 0.3f, 0.4f};
        for (int k = 0; k < 12; k++) v[k] = fixed[k];
        for (int k = 0; k < 4; k++) v[12 + k] = w[k];
        for (int k = 0; k < 4; k++) v[16 + k] = jp[k];
        src->UnlockVertices();
    }
    const float* OutVertex(int i) { return dst->LockVertices() + i * OutWidth; }
    void Compute(int start, int num)
    {
        xSkinMeshDeformer d;
        d.SetInputMesh(src);
        d.SetOutputMesh(dst);
        d.SetStartVertex(start);
        d.SetNumVertices(num);
        d.SetSkeleton(&skel);
        d.SetJointPalette(&palette);
        d.Compute();
    }

    xMesh2* src = nullptr;
    xMesh2* dst = nullptr;
    xCharSkeleton skel;
    xCharJointPalette palette;
};

TEST_F(DeformerTest, BlendsThroughThePaletteWithoutRenormalising)
{
    const float one[] = {1, 0, 0, 0};
    const float nine[] = {0.5f, 0.4f, 0, 0};
    const float split[] = {0.5f, 0.5f, 0, 0};
    // Position 0 is joint 2 (the turn); the other three positions are
    // looked up though they weigh nothing. Palette floats are truncated.
    const float turn[] = {0.9f, 1, 2, 1};
    const float stay[] = {1, 1, 1, 1};
    const float stayAndMove[] = {1, 2, 0, 0};
    for (int i = 0; i < NumVertices; i++) SetVertex(i, vector3(1, 0, 0), vector3(1, 0, 0), one, stay);
    SetVertex(100, vector3(1, 0, 0), vector3(1, 0, 0), one, turn);
    SetVertex(101, vector3(2, 2, 2), vector3(0, 1, 0), nine, stay);
    SetVertex(102, vector3(0, 0, 0), vector3(0, 0, 1), split, stayAndMove);
    Compute(100, 50);

    const float* v = OutVertex(100);
    // A quarter turn about z: (1, 0, 0) goes to (0, 1, 0), the normal too.
    ExpectVec3(vector3(0, 1, 0), vector3(v[0], v[1], v[2]), 1e-6f);
    ExpectVec3(vector3(0, 1, 0), vector3(v[3], v[4], v[5]), 1e-6f);
    // Weights summing to 0.9 pull the vertex and its normal towards the
    // origin.
    v = OutVertex(101);
    ExpectVec3(vector3(1.8f, 1.8f, 1.8f), vector3(v[0], v[1], v[2]), 1e-6f);
    ExpectVec3(vector3(0, 0.9f, 0), vector3(v[3], v[4], v[5]), 1e-6f);
    // Half staying, half moved by 10; the normal has no translation.
    v = OutVertex(102);
    ExpectVec3(vector3(5, 0, 0), vector3(v[0], v[1], v[2]), 1e-6f);
    ExpectVec3(vector3(0, 0, 1), vector3(v[3], v[4], v[5]), 1e-6f);
    // Uv and colour are copied.
    for (int i : {100, 149}) {
        v = OutVertex(i);
        EXPECT_EQ(0.25f, v[6]);
        EXPECT_EQ(0.75f, v[7]);
        EXPECT_EQ(0.1f, v[8]);
        EXPECT_EQ(0.4f, v[11]);
    }
    // Outside the range nothing changed.
    for (int i : {0, 99, 150, 199}) EXPECT_EQ(-7.0f, OutVertex(i)[0]) << i;
}

TEST_F(DeformerTest, RangesAndLayoutsOutsideTheMeshesEndTheProgram)
{
    const float one[] = {1, 0, 0, 0};
    const float bad[] = {0, 0, 0, 3};
    for (int i = 0; i < NumVertices; i++) SetVertex(i, vector3(1, 0, 0), vector3(1, 0, 0), one, one);
    // A range over the last vertex would write past both buffers.
    X_EXPECT_FATAL(Compute(150, 51), "startVertex \\+ this->numVertices");
    X_EXPECT_FATAL(Compute(-1, 10), "i >= 0");
    // A palette position beyond the palette, even one that weighs nothing.
    SetVertex(3, vector3(1, 0, 0), vector3(1, 0, 0), one, bad);
    X_EXPECT_FATAL(Compute(0, 10), "pos >= 0 && pos < paletteSize");
    // Meshes of other vertex counts.
    xMesh2* small = Mesh("small", Out, 10);
    xSkinMeshDeformer d;
    d.SetInputMesh(src);
    d.SetOutputMesh(small);
    d.SetNumVertices(5);
    d.SetSkeleton(&skel);
    d.SetJointPalette(&palette);
    X_EXPECT_FATAL(d.Compute(), "GetNumVertices\\(\\) == srcMesh->GetNumVertices");
    small->Release();
}

// The renderer's CPU path: a dynamic copy named after the source, without
// weights and joint indices, with its indices and edges, skinned group by
// group.
TEST_F(DeformerTest, TheCpuPathSkinsIntoADynamicCopy)
{
    xMesh2* mesh = gfx->NewMesh("walker_mesh");
    mesh->SetUsage(xMesh2::ReadOnly);
    mesh->SetVertexComponents(In);
    mesh->SetNumVertices(4);
    mesh->SetNumIndices(6);
    mesh->SetNumEdges(1);
    mesh->SetNumGroups(2);
    mesh->GetGroup(0).numVertices = 2;
    mesh->GetGroup(0).numIndices = 3;
    mesh->GetGroup(1).firstVertex = 2;
    mesh->GetGroup(1).numVertices = 2;
    mesh->GetGroup(1).firstIndex = 3;
    mesh->GetGroup(1).numIndices = 3;
    ASSERT_TRUE(mesh->Load());
    ushort* idx = mesh->LockIndices();
    const ushort indices[] = {0, 1, 2, 1, 2, 3};
    for (int i = 0; i < 6; i++) idx[i] = indices[i];
    mesh->UnlockIndices();
    mesh->LockEdges()[0] = xMeshEdge{{0, 1}, {1, 2}};
    mesh->UnlockEdges();
    std::swap(src, mesh);
    const float one[] = {1, 0, 0, 0};
    const float moved[] = {2, 2, 2, 2};
    for (int i = 0; i < 4; i++) SetVertex(i, vector3(1, 0, 0), vector3(1, 0, 0), one, moved);
    std::swap(src, mesh);

    xCharSkinRenderer r;
    r.Initialize(true, mesh);
    xMesh2* out = r.GetDstMesh();
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ("walker_mesh_csr", out->GetName());
    EXPECT_EQ(xMesh2::Dynamic, out->GetUsage());
    EXPECT_EQ(Out, out->GetVertexComponents());
    EXPECT_TRUE(out->IsValid());
    EXPECT_EQ(3, out->LockIndices()[5]);
    EXPECT_EQ(2, out->LockEdges()[0].vIndex[1]);
    float* o = out->LockVertices();
    for (int i = 0; i < 4 * OutWidth; i++) o[i] = -7.0f;
    r.Begin(&skel);
    EXPECT_EQ(out, gfx->GetMesh());
    r.Render(1, palette);
    r.End();
    // Group 1 moved by joint 1 (palette position 2), group 0 untouched.
    ExpectVec3(vector3(11, 0, 0), vector3(o[2 * OutWidth], o[2 * OutWidth + 1], o[2 * OutWidth + 2]), 1e-6f);
    EXPECT_EQ(-7.0f, o[OutWidth]);
    X_EXPECT_FATAL(r.Initialize(true, mesh), "!this->initialized");
    mesh->Release();
}

}  // namespace
