//------------------------------------------------------------------------------
//  Device meshes and mesh arrays: buffers, locks, layouts, device loss.
//  The meshes below tests/data/mesh were made by xmeshtool.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "gfx2/gl/xd3d9mesh.h"
#include "resource/xmeshloader.h"
#include "resource/xresourceloader.h"
#include "kernel/xkernelserver.h"
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace {

// Joins the test data directory with the mesh subfolder, so "cube.xvx2" becomes X_TEST_DATA_DIR +
// "/mesh/cube.xvx2".
std::string Mesh(const char* name)
{
    return std::string(X_TEST_DATA_DIR) + "/mesh/" + name;
}

// Holds the xVertexElement fields the tests check, so expected layouts can be written as brace
// lists and compared whole with EXPECT_EQ.
struct Element {
    int stream, offset, usage, index, location;
    bool operator==(const Element& o) const
    {
        return stream == o.stream && offset == o.offset && usage == o.usage && index == o.index &&
               location == o.location;
    }
};

// Keeps the layout's order, and vector equality depends on it: the same elements in another order
// compare unequal.
std::vector<Element> Simplify(const std::vector<xVertexElement>& layout)
{
    std::vector<Element> v;
    for (const auto& e : layout) v.push_back({e.stream, e.offset, e.usage, e.usageIndex, e.location});
    return v;
}

// Opens the display after the base set-up, so every test starts with a device that meshes can
// create buffers on.
class MeshTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        Open();
    }
    // The filename and usage must be set before Load, which reads them. A failed Load is only a
    // non-fatal expectation, so the mesh is still returned. The downcast assumes the server makes
    // xD3D9Mesh objects.
    xD3D9Mesh* LoadMesh(const char* resource, const std::string& file, int usage = xMesh2::WriteOnce)
    {
        xMesh2* m = gfx->NewMesh(resource);
        m->SetFilename(file.c_str());
        m->SetUsage(usage);
        EXPECT_TRUE(m->Load());
        return static_cast<xD3D9Mesh*>(m);
    }
};

} // namespace

// Worked offsets: coord takes 12 bytes and uv0 8, so a tangent after them sits at 20. In the third
// case coord 12 and uv1 8 and uv2 8 put color at 28, and color's 16 bytes put binormal at 44.
// Stream 1 positions and normals take usage index 1 because the counts from stream 0 are passed
// on.
TEST(VertexLayout, StreamsCountUsagesAndSkipTexcoordBytesBeyondStreamZero)
{
    const int CNU = xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0;
    // Stream 0 of coord, normal and uv0 first; the counts carry on.
    int counts[8] = {0};
    std::vector<xVertexElement> layout;
    xAppendVertexElements(CNU, 0, true, counts, layout);
    EXPECT_EQ((std::vector<Element>{{0, 0, xUsagePosition, 0, 0}, {0, 12, xUsageNormal, 0, 1},
                                     {0, 24, xUsageTexcoord, 0, 2}}),
              Simplify(layout));

    const struct {
        int mask;
        std::vector<Element> stream1;
    } cases[] = {
        {CNU, {{1, 0, xUsagePosition, 1, 11}, {1, 12, xUsageNormal, 1, 12}}},
        // The skipped uv0 still takes its 8 bytes.
        {xMesh2::Coord | xMesh2::Uv0 | xMesh2::Tangent, {{1, 0, xUsagePosition, 1, 11}, {1, 20, xUsageTangent, 0, 7}}},
        {xMesh2::Coord | xMesh2::Uv1 | xMesh2::Uv2 | xMesh2::Color | xMesh2::Binormal,
         {{1, 0, xUsagePosition, 1, 11}, {1, 28, xUsageColor, 0, 6}, {1, 44, xUsageBinormal, 0, 8}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a copy of the counts stream 0 left behind, because
        // xAppendVertexElements advances the array it is given and the cases must not feed one
        // another.
        int next[8];
        memcpy(next, counts, sizeof(next));
        std::vector<xVertexElement> l;
        xAppendVertexElements(c.mask, 1, false, next, l);
        EXPECT_EQ(c.stream1, Simplify(l)) << c.mask;
    }
    // A blend weight with usage index 1 has no attribute location and is reported as -1.
    EXPECT_EQ(-1, xVertexAttributeLocation(xUsageBlendWeight, 1));
    // Any mask bit outside the known components ends the program with this message, even when
    // known bits are set as well.
    X_EXPECT_FATAL(xAppendVertexElements(xMesh2::Coord | 0x800, 0, true, counts, layout),
                   "Unknown vertex component in vertex component mask");
}

TEST_F(MeshTest, FileMeshReadsBackFromItsBuffersAsTheFileHasIt)
{
    const char* files[] = {"cube.xvx2", "frame.xvx2"};
    for (const char* f : files) {
        xXvx2Loader loader;
        loader.SetFilename(Mesh(f).c_str());
        ASSERT_TRUE(loader.Open(ks->GetFileServer()));
        // The loader's width counts floats per vertex. ReadVertices and ReadIndices take byte
        // sizes, hence 4 bytes per float and 2 per ushort.
        std::vector<float> v((size_t)loader.GetNumVertices() * loader.GetVertexWidth());
        std::vector<ushort> i(loader.GetNumIndices());
        ASSERT_TRUE(loader.ReadVertices(v.data(), (int)v.size() * 4));
        ASSERT_TRUE(loader.ReadIndices(i.data(), (int)i.size() * 2));
        loader.Close();

        xD3D9Mesh* m = LoadMesh(f, Mesh(f));
        EXPECT_TRUE(m->IsValid());
        EXPECT_TRUE(m->GetVertexBuffer() && m->GetIndexBuffer() && m->GetVertexArray()) << f;
        // Memory copies are for loading only.
        EXPECT_FALSE(m->HasCpuVertices());
        float* pv = m->LockVertices();
        EXPECT_EQ(v, std::vector<float>(pv, pv + v.size())) << f;
        m->UnlockVertices();
        ushort* pi = m->LockIndices();
        EXPECT_EQ(i, std::vector<ushort>(pi, pi + i.size())) << f;
        m->UnlockIndices();
        // The size counts 8 bytes per edge, 2 per index and 4 per vertex float.
        EXPECT_EQ(m->GetNumEdges() * 8 + m->GetNumIndices() * 2 + (int)v.size() * 4, m->GetByteSize());
        // The group boxes were read from the loading copies.
        EXPECT_FALSE(m->GetGroup(0).boundingBox.vmin.x > m->GetGroup(0).boundingBox.vmax.x);

        // Making the mesh current first checks that Unload also clears the server's reference to
        // it.
        gfx->SetMesh(m);
        m->Unload();
        EXPECT_EQ(nullptr, gfx->GetMesh());
        EXPECT_EQ(0, m->GetByteSize());
        m->Release();
    }
}

// A ReadOnly mesh gets no GL buffer and no vertex array. Both locks return the same pointer, so
// locking hands out the mesh's own memory each time.
TEST_F(MeshTest, ReadOnlyMeshLivesInMemoryOnly)
{
    xD3D9Mesh* m = LoadMesh("ro", Mesh("quad.xvx2"), xMesh2::ReadOnly);
    EXPECT_EQ(0u, m->GetVertexBuffer());
    EXPECT_EQ(0u, m->GetVertexArray());
    float* a = m->LockVertices();
    m->UnlockVertices();
    float* b = m->LockVertices();
    m->UnlockVertices();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(1.0f, a[3]);
    ASSERT_TRUE(m->LockIndices());
    m->UnlockIndices();
    m->Release();
}

// Dynamic with no file: Load only reserves space and the state stays Empty. Coord takes 3 floats
// and color 4, so the width is 7 and 6 vertices take 42 floats, which the loop fills.
TEST_F(MeshTest, DynamicMeshComesBackEmptyWithItsCountsAfterAReset)
{
    xMesh2* m = gfx->NewMesh("dyn");
    m->SetUsage(xMesh2::Dynamic | xMesh2::WriteOnce);
    m->SetVertexComponents(xMesh2::Coord | xMesh2::Color);
    m->SetNumVertices(6);
    m->SetNumIndices(6);
    ASSERT_TRUE(m->Load());
    EXPECT_EQ(xResource::Empty, m->GetState());
    float* v = m->LockVertices();
    ASSERT_TRUE(v);
    for (int i = 0; i < 6 * 7; i++) v[i] = (float)i;
    m->UnlockVertices();
    uint32_t before = static_cast<xD3D9Mesh*>(m)->GetVertexBuffer();

    // The loss shows at the next BeginScene, which must succeed. Afterwards the mesh keeps its
    // counts and width and owns a vertex buffer again.
    gfx->SimulateDeviceLoss(0, 0);
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    EXPECT_EQ(xResource::Empty, m->GetState());
    EXPECT_EQ(6, m->GetNumVertices());
    EXPECT_EQ(6, m->GetNumIndices());
    EXPECT_EQ(7, m->GetVertexWidth());
    EXPECT_TRUE(static_cast<xD3D9Mesh*>(m)->GetVertexBuffer());
    (void)before;
    m->Release();
}

// NewMeshArray with a null name still returns the array class, checked by its class name.
TEST_F(MeshTest, ArrayLaysOutItsStreamsAndKeepsUnchangedMeshes)
{
    xMeshArray* a = gfx->NewMeshArray(nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(ks->FindClass("xd3d9mesharray"), a->GetClass());
    a->SetFilenameAt(0, Mesh("frame.xvx2").c_str());
    a->SetFilenameAt(1, Mesh("cube.xvx2").c_str());
    ASSERT_TRUE(a->Load());
    EXPECT_TRUE(a->IsValid());
    xD3D9MeshArray* d = static_cast<xD3D9MeshArray*>(a);
    EXPECT_TRUE(d->GetVertexArray());
    // Stream 0: coord, normal, uv0, tangent, binormal; stream 1: coord and
    // normal only (its uv0 has no element), at the first free locations.
    EXPECT_EQ((std::vector<Element>{{0, 0, xUsagePosition, 0, 0},
                                     {0, 12, xUsageNormal, 0, 1},
                                     {0, 24, xUsageTexcoord, 0, 2},
                                     {0, 32, xUsageTangent, 0, 7},
                                     {0, 44, xUsageBinormal, 0, 8},
                                     {1, 0, xUsagePosition, 1, 3},
                                     {1, 12, xUsageNormal, 1, 4}}),
              Simplify(d->GetVertexElements()));

    // Setting the same filename again marks the array unloaded, but reloading keeps the same mesh
    // object in stream 1.
    xMesh2* stream1 = a->GetMeshAt(1);
    a->SetFilenameAt(1, Mesh("cube.xvx2").c_str());
    EXPECT_TRUE(a->IsUnloaded());
    ASSERT_TRUE(a->Load());
    EXPECT_EQ(stream1, a->GetMeshAt(1));
    // Changing the usage forces a new mesh, so the check reads its usage and buffer rather than
    // comparing pointers.
    a->SetUsageAt(1, xMesh2::ReadOnly);
    a->SetFilenameAt(1, Mesh("cube.xvx2").c_str());
    ASSERT_TRUE(a->Load());
    // A new mesh (it may reuse the old one's memory): in memory only now.
    EXPECT_EQ(xMesh2::ReadOnly, a->GetMeshAt(1)->GetUsage());
    EXPECT_EQ(0u, static_cast<xD3D9Mesh*>(a->GetMeshAt(1))->GetVertexBuffer());

    // Unload clears the server's current array when it is this one.
    gfx->SetMeshArray(a);
    a->Unload();
    EXPECT_EQ(nullptr, gfx->GetMeshArray());
    a->Release();
}

// The mesh named "refused.xvx2" is bound to the refusing loader object before the array names a
// stream after it.
TEST_F(MeshTest, ArrayWithAFailingStreamStopsThereAndStaysUnloaded)
{
    // The second stream's mesh is loaded by a loader object that refuses.
    ASSERT_TRUE(ks->New("xresourceloader", "/refusing"));
    xMesh2* refused = gfx->NewMesh("refused.xvx2");
    refused->SetResourceLoader("/refusing");

    xMeshArray* a = gfx->NewMeshArray(nullptr);
    a->SetFilenameAt(0, Mesh("quad.xvx2").c_str());
    a->SetFilenameAt(1, "refused.xvx2");
    a->SetFilenameAt(2, Mesh("cube.xvx2").c_str());
    // Load stops at stream 1, so stream 2 is never created and no vertex array is built.
    EXPECT_FALSE(a->Load());
    EXPECT_TRUE(a->IsUnloaded());
    EXPECT_EQ(nullptr, a->GetMeshAt(2));
    EXPECT_EQ(0u, static_cast<xD3D9MeshArray*>(a)->GetVertexArray());
    // Still unloaded: the next Load tries again instead of answering true.
    EXPECT_FALSE(a->Load());
    // The array and the separately made mesh are each released.
    a->Release();
    refused->Release();
}

TEST_F(MeshTest, ArrayWhoseLayoutOutgrowsTheDeviceEndsLoudly)
{
    // The device's attribute limit decides how many streams fit.
    GLint max = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &max);
    xMeshArray* a = gfx->NewMeshArray(nullptr);
    // The frame's coord, normal, uv0, tangent and binormal take five
    // locations; every further stream's four elements (no uv0) the next
    // free ones.
    int streams = 1 + (max - 5) / 4 + 1;
    // Indices up to streams - 1 must be valid array slots.
    ASSERT_LE(streams, xMeshArray::MaxStreams);
    for (int i = 0; i < streams - 1; i++) a->SetFilenameAt(i, Mesh("frame.xvx2").c_str());
    // One stream fewer fits (loaded twice, so that the child of the death
    // test finds every OpenGL entry point resolved already).
    ASSERT_TRUE(a->Load());
    // Naming stream 0 again makes the array unloaded, so this second Load does real work.
    a->SetFilenameAt(0, Mesh("frame.xvx2").c_str());
    ASSERT_TRUE(a->Load());
    // The one extra stream overflows the limit, and Load ends the program with this message.
    a->SetFilenameAt(streams - 1, Mesh("frame.xvx2").c_str());
    X_EXPECT_FATAL(a->Load(), "xD3D9MeshArray: vertex layout does not fit the device");
    a->Release();
}
