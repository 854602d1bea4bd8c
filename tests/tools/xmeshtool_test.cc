//------------------------------------------------------------------------------
//  The mesh tool: edges and both output formats.
//------------------------------------------------------------------------------
#include "tools/xmeshtool.h"
#include "kernel/xkernelserver.h"
#include "support/xtestsupport.h"
#include <string>

namespace {

std::string Mesh(const char* name)
{
    return std::string(X_TEST_DATA_DIR) + "/mesh/" + name;
}

// Always passes exactly an input and an output path, and returns the tool's status.
int RunMeshTool(const std::string& in, const std::string& out, std::string& output)
{
    const char* argv[] = {"xmeshtool", in.c_str(), out.c_str()};
    return xMeshTool::Run(3, argv, output);
}

} // namespace

TEST(MeshToolTest, BuildsTheEdgesShadowVolumesNeed)
{
    xtest::TempUserHome home;
    xKernelServer ks;
    xMeshTool::Mesh cube, quad;
    std::string error;
    ASSERT_TRUE(xMeshTool::Read(Mesh("cube_src.x3d2").c_str(), cube, error)) << error;
    ASSERT_TRUE(xMeshTool::BuildEdges(cube, error)) << error;
    // A cube split per face is still closed: 12 sides and 6 diagonals, each
    // between two triangles.
    ASSERT_EQ(18u, cube.edges.size());
    for (const xMeshEdge& e : cube.edges) {
        EXPECT_NE(xMeshEdge::NoFace, e.fIndex[0]);
        EXPECT_NE(xMeshEdge::NoFace, e.fIndex[1]);
        EXPECT_NE(e.fIndex[0], e.fIndex[1]);
    }
    // The cube has one group, which holds all 18 edges.
    EXPECT_EQ(18, cube.groups[0].numEdges);

    ASSERT_TRUE(xMeshTool::Read(Mesh("quad_src.x3d2").c_str(), quad, error)) << error;
    ASSERT_TRUE(xMeshTool::BuildEdges(quad, error)) << error;
    // Two triangles over four vertices: four outer sides and the shared diagonal make 5 edges, and
    // 4 of them border one face only.
    ASSERT_EQ(5u, quad.edges.size());
    int open = 0;
    for (const xMeshEdge& e : quad.edges) {
        if (e.fIndex[1] == xMeshEdge::NoFace) open++;
        // face 0 runs from vertex 0 to vertex 1
        const ushort* t = &quad.indices[e.fIndex[0] * 3];
        bool runs = false;
        // (k + 1) % 3 wraps the third corner back to the first, so an edge passes only when it
        // runs in the winding order of its first face.
        for (int k = 0; k < 3; k++) runs |= (t[k] == e.vIndex[0] && t[(k + 1) % 3] == e.vIndex[1]);
        EXPECT_TRUE(runs);
    }
    EXPECT_EQ(4, open);

    // Edges are built per group; faces count over the whole mesh.
    xMeshTool::Mesh frame;
    ASSERT_TRUE(xMeshTool::Read(Mesh("frame_src.x3d2").c_str(), frame, error)) << error;
    ASSERT_TRUE(xMeshTool::BuildEdges(frame, error)) << error;
    EXPECT_EQ(3, frame.groups[0].numEdges);
    EXPECT_EQ(3, frame.groups[1].firstEdge);
    EXPECT_EQ(5, frame.groups[1].numEdges);
    // Edge 3, the first edge of group 1, lies on face 1, so face numbers go on counting from group
    // 0's faces.
    EXPECT_EQ(1, frame.edges[3].fIndex[0]);
}

TEST(MeshToolTest, RefusesWhatShadowEdgesCannotDescribe)
{
    xtest::TempUserHome home;
    xKernelServer ks;
    std::string error;
    // three triangles on one side
    xMeshTool::Mesh fan;
    fan.components = xMesh2::Coord;
    fan.vertexWidth = 3;
    fan.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    // All three triangles use the vertex pair 0 and 1, so that edge would need three faces.
    fan.indices = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    xMeshGroup g;
    g.numVertices = 5;
    g.numIndices = 9;
    fan.groups.push_back(g);
    EXPECT_FALSE(xMeshTool::BuildEdges(fan, error));
    EXPECT_NE(std::string::npos, error.find("more than two faces")) << error;

    xMeshTool::Mesh big = fan;
    // 3 * 65536 floats at width 3 are 65536 vertices, one more than the limit the message names.
    big.vertices.assign(3 * 65536, 0.0f);
    EXPECT_FALSE(xMeshTool::BuildEdges(big, error));
    EXPECT_EQ("more than 65535 vertices or triangles", error);

    xMeshTool::Mesh noCoord = fan;
    // Without coordinates there is nothing to build edges from. Only the refusal is checked, not
    // its message.
    noCoord.components = xMesh2::Normal;
    EXPECT_FALSE(xMeshTool::BuildEdges(noCoord, error));
}

TEST(MeshToolTest, WritesBothFormatsAsTheFixturesHoldThem)
{
    // No kernel is made here; the check at the end shows that the tool's runs leave none behind.
    xtest::TempUserHome home;
    xtest::TempDir dir;
    struct {
        const char* source;
        const char* fixture;
    } cases[] = {
        {"cube_src.x3d2", "cube.xvx2"},
        {"cube_src.x3d2", "cube.x3d2"},
        {"quad_src.x3d2", "quad.xvx2"},
        {"frame_src.x3d2", "frame.xvx2"},
        // a file with edges is rebuilt to the same
        {"cube.x3d2", "cube.xvx2"},
        {"cube.xvx2", "cube.x3d2"},
    };
    for (auto& c : cases) {
        std::string out = dir.File(c.fixture);
        std::string output;
        ASSERT_EQ(0, RunMeshTool(Mesh(c.source), out, output)) << output;
        EXPECT_EQ(xtest::ReadFile(Mesh(c.fixture)), xtest::ReadFile(out)) << c.source << " -> " << c.fixture;
    }
    std::string output;
    EXPECT_EQ(0, RunMeshTool(Mesh("quad_src.x3d2"), dir.File("q.xvx2"), output));
    // The summary's counts match the quad's edges found in the first test.
    EXPECT_EQ("wrote '" + dir.File("q.xvx2") + "': 4 vertices, 2 triangles, 5 edges in 1 groups\n", output);

    output.clear();
    // An output extension the tool does not know is refused with status 1.
    EXPECT_EQ(1, RunMeshTool(Mesh("cube_src.x3d2"), dir.File("cube.obj"), output));
    EXPECT_NE(std::string::npos, output.find("neither an x3d2 nor an xvx2 file")) << output;
    output.clear();
    EXPECT_EQ(1, RunMeshTool(dir.File("missing.x3d2"), dir.File("x.xvx2"), output));
    EXPECT_NE(std::string::npos, output.find("could not read")) << output;
    output.clear();
    const char* argv[] = {"xmeshtool", "only-one"};
    // A single path is a wrong command line: status 2 and exactly the usage text.
    EXPECT_EQ(2, xMeshTool::Run(2, argv, output));
    EXPECT_EQ(xMeshTool::Usage(), output);
    EXPECT_EQ(nullptr, xKernelServer::Instance());
}
