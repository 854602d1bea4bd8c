//------------------------------------------------------------------------------
//  Meshes and the mesh loaders. The fixtures below tests/data/mesh were
//  made by xmeshtool from the *_src.x3d2 files there.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "resource/xmeshloader.h"
#include "resource/xmesharray.h"
#include "kernel/xlefileio.h"
#include "kernel/xfileserver2.h"
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Fixture(const char* name)
{
    // X_TEST_DATA_DIR is the test data root, given at build time.
    return std::string(X_TEST_DATA_DIR) + "/mesh/" + name;
}

// A quad in xvx2 form, with every field open to corruption.
struct Xvx2 {
    // Fields are kept in file order. The header is seven 32-bit words, and the defaults describe a
    // quad of 4 vertices of width 3 (coords only), 2 triangles and 1 edge.
    int32_t magic = xXvx2Loader::Magic;
    int32_t numGroups = 1, numVertices = 4, width = 3, numTris = 2, numEdges = 1, mask = xMesh2::Coord;
    // A group is three start/count pairs, for vertices, triangles and edges. The corruption cases
    // below move each pair past its total.
    std::vector<std::vector<int32_t>> groups = {{0, 4, 0, 2, 0, 1}};
    std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    // One edge is four 16-bit values: faces 0 and 1, then vertices 0 and 2, which is the diagonal
    // shared by triangles (0,1,2) and (0,2,3).
    std::vector<uint16_t> edges = {0, 1, 0, 2};
    // Number of bytes dropped from the end of Bytes().
    size_t cut = 0;

    std::string Bytes() const
    {
        std::string s;
        // Every 32-bit value is written little-endian.
        auto i32 = [&s](int32_t v) {
            uchar b[4];
            x_storeu32le(b, (uint32_t)v);
            s.append((const char*)b, 4);
        };
        // The low byte comes first, which matches the 32-bit writer.
        auto u16 = [&s](uint16_t v) {
            s.push_back((char)(v & 0xff));
            s.push_back((char)(v >> 8));
        };
        for (int32_t v : {magic, numGroups, numVertices, width, numTris, numEdges, mask}) i32(v);
        for (auto& g : groups)
            for (int32_t v : g) i32(v);
        for (float f : vertices) {
            uint32_t u;
            // Floats are stored by their bit pattern. memcpy copies the bits without breaking
            // aliasing rules.
            memcpy(&u, &f, 4);
            i32((int32_t)u);
        }
        for (uint16_t v : indices) u16(v);
        for (uint16_t v : edges) u16(v);
        // For "short header", cut is the full size minus 20, so only five of the seven header
        // words remain.
        return s.substr(0, s.size() - cut);
    }
};

// The same quad in text form, with the edge line in the same face-face-vertex-vertex order.
const char* const QuadX3d2 =
    "type x3d2\nnumvertices 4\nvertexwidth 3\nnumtris 2\nnumedges 1\nvertexcomps coord\nnumgroups 1\n"
    "g 0 4 0 2 0 1\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nt 0 1 2\nt 0 2 3\ne 0 1 0 2\n";

std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced. A pattern that is not found fails the test, so a
    // mistyped case cannot pass by quietly testing the intact text.
    size_t p = s.find(from);
    EXPECT_NE(std::string::npos, p) << from;
    if (p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}

// Runs a loader through the whole sequence; true when every step worked.
bool LoadAll(xMeshLoader& loader, const std::string& path)
{
    loader.SetFilename(path.c_str());
    if (!loader.Open(xKernelServer::Instance()->GetFileServer())) return false;
    // Buffers are sized from the loader's counts. The byte sizes passed below are 4 per float, 2
    // per index and 8 per edge.
    std::vector<float> v((size_t)loader.GetNumVertices() * loader.GetVertexWidth());
    std::vector<ushort> i(loader.GetNumIndices());
    std::vector<xMeshEdge> e(loader.GetNumEdges());
    // The && chain stops at the first failing read, and edges are read only when the file declares
    // some. Close runs either way.
    bool ok = loader.ReadVertices(v.data(), (int)v.size() * 4) && loader.ReadIndices(i.data(), (int)i.size() * 2) &&
              (e.empty() || loader.ReadEdges(e.data(), (int)e.size() * 8));
    loader.Close();
    return ok;
}

} // namespace

class MeshTest : public GfxTest {
protected:
    TestMesh* Load(const std::string& file, int usage = xMesh2::WriteOnce)
    {
        // Meshes are named by their file, so loading the same file twice returns the shared
        // resource.
        TestMesh* m = static_cast<TestMesh*>(gfx->NewMesh(file.c_str()));
        m->SetFilename(file.c_str());
        m->SetUsage(usage);
        // EXPECT rather than ASSERT, so the mesh is still returned to the caller when loading
        // fails.
        EXPECT_TRUE(m->Load()) << file;
        return m;
    }
    xtest::TempDir dir;
};

TEST_F(MeshTest, BothFormatsOfTheToolLoadAlike)
{
    // The same cube in both formats. The two files have different names, so they become two
    // distinct resources.
    TestMesh* bin = Load(Fixture("cube.xvx2"));
    TestMesh* text = Load(Fixture("cube.x3d2"));
    EXPECT_NE(bin, text);
    for (TestMesh* m : {bin, text}) {
        EXPECT_EQ(xResource::Valid, m->GetState());
        EXPECT_EQ(xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0, m->GetVertexComponents());
        EXPECT_EQ(8, m->GetVertexWidth());
        EXPECT_EQ(24, m->GetNumVertices());
        EXPECT_EQ(36, m->GetNumIndices());
        EXPECT_EQ(18, m->GetNumEdges());
        // 18 edges of 8 bytes each. The code-filled mesh below has no edges and reports 0, even
        // though it has vertex and index buffers.
        EXPECT_EQ(18 * 8, m->GetByteSize());
        ASSERT_EQ(1, m->GetNumGroups());
        const bbox3& box = m->GetGroup(0).boundingBox;
        EXPECT_EQ(vector3(-0.5f, -0.5f, -0.5f), box.vmin);
        EXPECT_EQ(vector3(0.5f, 0.5f, 0.5f), box.vmax);
    }
    // 24 vertices times 8 floats times 4 bytes: both loaders must produce identical bytes.
    EXPECT_EQ(0, memcmp(bin->LockVertices(), text->LockVertices(), 24 * 8 * 4));
    EXPECT_EQ(0, memcmp(bin->LockIndices(), text->LockIndices(), 36 * 2));
    EXPECT_EQ(0, memcmp(bin->LockEdges(), text->LockEdges(), 18 * 8));
    const xMeshEdge* e = bin->LockEdges();
    // The cube is closed, so every edge has a face on each side.
    for (int i = 0; i < 18; i++) {
        EXPECT_NE(xMeshEdge::NoFace, e[i].fIndex[0]);
        EXPECT_NE(xMeshEdge::NoFace, e[i].fIndex[1]);
    }
    const xMeshGroup& g = bin->GetGroup(0);
    EXPECT_EQ(0, g.firstEdge);
    EXPECT_EQ(18, g.numEdges);
    EXPECT_EQ(36, g.numIndices);
}

TEST_F(MeshTest, GroupBoxesCoverOnlyTheIndexedVertices)
{
    // Vertex 7 at 100, 100, 100 belongs to the second group's range but no
    // triangle uses it.
    TestMesh* m = Load(Fixture("frame.xvx2"), xMesh2::NeedsVertexShader);
    ASSERT_EQ(2, m->GetNumGroups());
    EXPECT_EQ(vector3(0, 0, 0), m->GetGroup(0).boundingBox.vmin);
    EXPECT_EQ(vector3(1, 1, 0), m->GetGroup(0).boundingBox.vmax);
    EXPECT_EQ(vector3(2, 2, -1), m->GetGroup(1).boundingBox.vmin);
    EXPECT_EQ(vector3(4, 5, 3), m->GetGroup(1).boundingBox.vmax);
    // Group 1 starts at index 3, right after group 0's single triangle.
    EXPECT_EQ(3, m->GetGroup(1).firstIndex);
    EXPECT_EQ(6, m->GetGroup(1).numIndices);
}

TEST_F(MeshTest, EmulatedShadersDropTangentsUnlessTheMeshNeedsThem)
{
    // Coord 3 + Normal 3 + Uv0 2 makes a width of 8. Tangent and Binormal add 3 each, for 14.
    const int all = xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0 | xMesh2::Tangent | xMesh2::Binormal;
    struct {
        bool emulated;
        int usage;
        int mask;
        int width;
    } cases[] = {
        {false, xMesh2::WriteOnce, all, 14},
        {true, xMesh2::WriteOnce, all & ~(xMesh2::Tangent | xMesh2::Binormal), 8},
        {true, xMesh2::NeedsVertexShader | xMesh2::WriteOnce, all, 14},
    };
    for (auto& c : cases) {
        gfx->emulated = c.emulated;
        for (const char* file : {"frame.xvx2", "frame_src.x3d2"}) {
            // A nameless resource gives a fresh mesh on each pass instead of the one shared by
            // file name. It is released at the end of the loop body.
            TestMesh* m = static_cast<TestMesh*>(rs->NewResource("testmesh", nullptr, xResource::Mesh));
            m->SetFilename(Fixture(file).c_str());
            m->SetUsage(c.usage);
            ASSERT_TRUE(m->Load());
            EXPECT_EQ(c.mask, m->GetVertexComponents()) << file << c.emulated;
            ASSERT_EQ(c.width, m->GetVertexWidth());
            // vertex 3: position 2, 2, 2 and uv 3, 0.5 survive the filter
            const float* v = m->LockVertices() + 3 * c.width;
            EXPECT_EQ(2.0f, v[0]);
            EXPECT_EQ(3.0f, v[6]);
            EXPECT_EQ(0.5f, v[7]);
            m->Release();
        }
    }
}

TEST_F(MeshTest, MeshesFilledByCodeGetEmptyBuffers)
{
    TestMesh* m = static_cast<TestMesh*>(gfx->NewMesh(nullptr));
    // Coord 3 + Color 4 gives the width of 7 checked below.
    m->SetVertexComponents(xMesh2::Coord | xMesh2::Color);
    m->SetNumVertices(10);
    m->SetNumIndices(30);
    // Without a file name, Load only creates empty buffers and leaves the state Empty.
    ASSERT_TRUE(m->Load());
    EXPECT_EQ(xResource::Empty, m->GetState());
    EXPECT_EQ(7, m->GetVertexWidth());
    EXPECT_TRUE(m->HasVertexBuffer());
    EXPECT_TRUE(m->HasIndexBuffer());
    EXPECT_FALSE(m->HasEdgeBuffer());
    EXPECT_EQ(0, m->GetByteSize());

    // The plain mesh has nowhere to put vertices.
    xMesh2* plain = static_cast<xMesh2*>(rs->NewResource("xmesh2", nullptr, xResource::Mesh));
    plain->SetVertexComponents(xMesh2::Coord);
    plain->SetNumVertices(3);
    // The base class does not implement CreateVertexBuffer, so loading it is fatal.
    X_EXPECT_FATAL(plain->Load(), "xMesh2: pure virtual function CreateVertexBuffer\\(\\) called!");
    X_EXPECT_FATAL(xMesh2::GetVertexWidthFromMask(0), "0 != compMask");
    EXPECT_EQ(32, xMesh2::GetVertexWidthFromMask(xMesh2::AllComponents));
}

TEST_F(MeshTest, UnloadingDropsTheServersBindings)
{
    TestMesh* a = Load(Fixture("quad.xvx2"));
    TestMesh* b = Load(Fixture("cube.xvx2"));
    gfx->SetMesh(a);
    // Unloading a mesh that is not bound leaves the server's binding alone.
    b->Unload();
    EXPECT_EQ(a, gfx->GetMesh());
    a->Unload();
    EXPECT_EQ(nullptr, gfx->GetMesh());
    EXPECT_EQ(24, b->GetNumVertices());  // the counts stay
    // The vertex count stays after unload, but the groups are cleared.
    EXPECT_EQ(0, b->GetNumGroups());

    xMeshArray* array = gfx->NewMeshArray(nullptr);
    // Only slots 0 and 3 get files, so slots 1 and 2 stay empty.
    array->SetFilenameAt(0, Fixture("quad.xvx2").c_str());
    array->SetFilenameAt(3, Fixture("cube.x3d2").c_str());
    array->SetUsageAt(3, xMesh2::ReadOnly);
    ASSERT_TRUE(array->Load());
    xMesh2* stream3 = array->GetMeshAt(3);
    ASSERT_TRUE(stream3);
    EXPECT_EQ(xMesh2::ReadOnly, stream3->GetUsage());
    EXPECT_EQ(nullptr, array->GetMeshAt(1));
    // the stream shares the mesh of its file
    EXPECT_EQ(stream3, rs->FindResource(Fixture("cube.x3d2").c_str(), xResource::Mesh));
    gfx->SetMeshArray(array);
    // Unloading one stream's mesh also clears the server's mesh array binding.
    stream3->Unload();
    EXPECT_EQ(nullptr, gfx->GetMeshArray());
    gfx->SetMeshArray(array);
    array->Unload();
    EXPECT_EQ(nullptr, gfx->GetMeshArray());
    EXPECT_EQ(nullptr, array->GetMeshAt(3));
}

TEST_F(MeshTest, ExtensionsAreCaseSensitive)
{
    // The bytes are identical to a loadable file; only the upper-case extension makes it
    // unsupported.
    xtest::WriteFile(dir.File("quad.XVX2"), xtest::ReadFile(Fixture("quad.xvx2")));
    xMesh2* m = gfx->NewMesh("upper");
    m->SetFilename(dir.File("quad.XVX2").c_str());
    X_EXPECT_FATAL(m->Load(), "xMesh2::LoadResource: filetype not supported!");
    m->SetFilename(dir.File("quad.obj").c_str());
    X_EXPECT_FATAL(m->Load(), "xMesh2::LoadResource: filetype not supported!");
    // With the capturing handler removed, the loader's own message also reaches the fatal output
    // that the pattern below matches.
    ks->SetLogHandler(nullptr);
    m->SetFilename(dir.File("missing.xvx2").c_str());
    X_EXPECT_FATAL(m->Load(), "xXvx2Loader: could not open file(.|\n)*xMesh2: could not open file '.*missing.xvx2'!");
}

TEST_F(MeshTest, BrokenMeshFilesAreRefusedWithTheirName)
{
    struct Case {
        const char* name;
        std::function<void(Xvx2&)> corrupt;
        const char* reason;
    };
    // Each case changes one field of the intact quad. reason is a substring the log must contain;
    // nullptr means the load must succeed, as with 0xffff, the no-face value for a missing second
    // face.
    Case binary[] = {
        {"intact", [](Xvx2&) {}, nullptr},
        {"magic", [](Xvx2& x) { x.magic = 0x32585658; }, "is not a XVX2 file"},
        {"short header", [](Xvx2& x) { x.cut = x.Bytes().size() - 20; }, "the header ends early"},
        {"no groups", [](Xvx2& x) { x.numGroups = 0; }, "group count 0"},
        {"huge group count", [](Xvx2& x) { x.numGroups = 0x10000000; }, "group count"},
        {"negative vertices", [](Xvx2& x) { x.numVertices = -4; }, "holds no vertices"},
        {"no triangles", [](Xvx2& x) { x.numTris = 0; }, "holds no triangles"},
        {"negative edges", [](Xvx2& x) { x.numEdges = -1; }, "negative edge count"},
        {"overflowing triangles", [](Xvx2& x) { x.numTris = 0x7fffffff; }, "counts too large"},
        {"overflowing vertices", [](Xvx2& x) { x.numVertices = 0x20000000; }, "counts too large"},
        {"width unlike mask", [](Xvx2& x) { x.width = 6; }, "vertex width 6 does not match"},
        {"no components", [](Xvx2& x) { x.mask = 0x800; }, "has no vertex components"},
        {"group past vertices", [](Xvx2& x) { x.groups[0] = {1, 4, 0, 2, 0, 1}; }, "group 0 reaches beyond"},
        {"group past triangles", [](Xvx2& x) { x.groups[0] = {0, 4, 1, 2, 0, 1}; }, "group 0 reaches beyond"},
        {"group past edges", [](Xvx2& x) { x.groups[0] = {0, 4, 0, 2, 0, 2}; }, "group 0 reaches beyond"},
        {"negative group", [](Xvx2& x) { x.groups[0] = {0, 4, 0, 2, -1, 1}; }, "negative range"},
        {"huge group", [](Xvx2& x) { x.groups[0] = {0, 4, 0x7fffffff, 2, 0, 1}; }, "triangle range beyond"},
        {"data cut short", [](Xvx2& x) { x.cut = 2; }, "where its counts need"},
        {"index out of range", [](Xvx2& x) { x.indices[4] = 4; }, "index 4 beyond 4 vertices"},
        {"edge vertex out of range", [](Xvx2& x) { x.edges[3] = 9; }, "edge vertex 9 beyond"},
        {"edge face out of range", [](Xvx2& x) { x.edges[1] = 2; }, "edge face 2 beyond 2 triangles"},
        {"edge without second face", [](Xvx2& x) { x.edges[1] = 0xffff; }, nullptr},
    };
    for (auto& c : binary) {
        Xvx2 x;
        c.corrupt(x);
        std::string path = dir.File("m.xvx2");
        xtest::WriteFile(path, x.Bytes());
        // The log is cleared per case, so Has only sees this load's messages.
        log.text.clear();
        xXvx2Loader loader;
        EXPECT_EQ(c.reason == nullptr, LoadAll(loader, path)) << c.name;
        if (c.reason) {
            EXPECT_TRUE(log.Has(c.reason)) << c.name << ": " << log.text;
            // Each refusal must name the file it came from.
            EXPECT_TRUE(log.Has(path)) << c.name << ": " << log.text;
        }
    }

    // Text cases match reason as a regular expression. In "upper-case header word", NUMEDGES is
    // skipped as an unknown word, so the edge count stays 0 and the group's edge range overruns.
    struct {
        const char* name;
        std::string text;
        const char* reason;
    } text[] = {
        {"intact", QuadX3d2, nullptr},
        {"blank lines and unknown words", Replace(QuadX3d2, "numtris", "\n\nfoo bar\nnumtris"), nullptr},
        {"wrong type", Replace(QuadX3d2, "type x3d2", "type x3d"), "In file '.*' invalid type 'x3d', must be 'x3d2'"},
        {"no groups", Replace(Replace(QuadX3d2, "numgroups 1", "numgroups 0"), "g 0 4 0 2 0 1\n", ""),
         "declares no groups"},
        {"group before count", Replace(Replace(QuadX3d2, "numgroups 1\n", ""), "vertexwidth 3", "g 0 1 0 1 0 0\nnumgroups 3\nvertexwidth 3"),
         "declares 3 groups but holds 2"},
        {"missing count", Replace(QuadX3d2, "numvertices 4", "numvertices"), "a 'numvertices' line lacks its number"},
        {"short group line", Replace(QuadX3d2, "g 0 4 0 2 0 1", "g 0 4 0 2"), "a 'g' line lacks its number"},
        {"upper-case header word", Replace(QuadX3d2, "numedges 1", "NUMEDGES 1"), "group 0 reaches beyond"},
        {"upper-case data word", Replace(QuadX3d2, "v 1 0 0", "V 1 0 0"), "'V' where a 'v' line belongs"},
        {"short vertex", Replace(QuadX3d2, "v 1 1 0", "v 1 1"), "vertex 2 lacks values"},
        {"width unlike mask", Replace(QuadX3d2, "vertexwidth 3", "vertexwidth 5"), "vertex width 5 does not match"},
        {"negative index", Replace(QuadX3d2, "t 0 2 3", "t 0 -2 3"), "negative index -2"},
        {"index out of range", Replace(QuadX3d2, "t 0 2 3", "t 0 2 4"), "index 4 beyond 4 vertices"},
        {"edge face out of range", Replace(QuadX3d2, "e 0 1 0 2", "e 0 7 0 2"), "edge face 7 beyond"},
        {"edge beyond 16 bits", Replace(QuadX3d2, "e 0 1 0 2", "e 0 70000 0 2"), "edge value 70000"},
        {"missing triangles", Replace(QuadX3d2, "t 0 2 3\n", ""), "'e' where a 't' line belongs"},
        {"data ends early", Replace(QuadX3d2, "e 0 1 0 2\n", ""), "ends before its 'e' lines"},
        {"line too long", Replace(QuadX3d2, "v 0 0 0", "v 0 0 0" + std::string(1100, ' ')), "longer than 1023"},
        {"counts beyond the file", Replace(QuadX3d2, "numvertices 4", "numvertices 4000"), "cannot hold them"},
    };
    for (auto& c : text) {
        std::string path = dir.File("m.x3d2");
        xtest::WriteFile(path, c.text);
        log.text.clear();
        xX3d2Loader loader;
        EXPECT_EQ(c.reason == nullptr, LoadAll(loader, path)) << c.name << ": " << log.text;
        if (c.reason) {
            // PartialMatch lets the pattern match anywhere in the accumulated log.
            EXPECT_TRUE(testing::internal::RE::PartialMatch(log.text, testing::internal::RE(c.reason))) << c.name << ": " << log.text;
        }
    }

    // A mesh resource ends the program with the file's name (and the
    // reason in the log).
    ks->SetLogHandler(nullptr);
    // Index 40 passes the header checks and fails while the data is read. The fatal message
    // therefore says "could not read", while a header fault says "could not open".
    Xvx2 badIndex;
    badIndex.indices[0] = 40;
    xtest::WriteFile(dir.File("bad.xvx2"), badIndex.Bytes());
    // text[3] is the "no groups" case.
    xtest::WriteFile(dir.File("nogroups.x3d2"), text[3].text);
    xMesh2* m = gfx->NewMesh("bad");
    m->SetFilename(dir.File("bad.xvx2").c_str());
    X_EXPECT_FATAL(m->Load(), "index 40 beyond 4 vertices(.|\n)*xMesh2: could not read file '.*bad.xvx2'!");
    m->SetFilename(dir.File("nogroups.x3d2").c_str());
    X_EXPECT_FATAL(m->Load(), "declares no groups(.|\n)*xMesh2: could not open file '.*nogroups.x3d2'!");
}

TEST(MeshNumbers, TextNumbersTakeTheirLeadingDigits)
{
    // Integers stop at the first non-digit and saturate at the int range. Floats accept an
    // exponent. Neither accepts hex, "inf" or a bare sign.
    struct {
        const char* text;
        int i;
        float f;
    } cases[] = {
        {"12", 12, 12.0f},         {"-3.5", -3, -3.5f},  {"+7x", 7, 7.0f},     {"abc", 0, 0.0f},
        {"1e3", 1, 1000.0f},       {"2e", 2, 2.0f},      {".5", 0, 0.5f},      {"inf", 0, 0.0f},
        {"0x10", 0, 0.0f},         {"-", 0, 0.0f},       {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (auto& c : cases) {
        // "99999999999" saturates to 2147483647 as an int but keeps its size as a float.
        EXPECT_EQ(c.i, x_meshparseint(c.text)) << c.text;
        EXPECT_EQ(c.f, x_meshparsefloat(c.text)) << c.text;
    }
}
