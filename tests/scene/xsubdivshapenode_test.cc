//------------------------------------------------------------------------------
//  The subdivision shape node: the grid of points on a triangle, the reach
//  of the viewer, degenerate and incomplete triangles, the feature set,
//  the shader's distances, the commands and saving.
//------------------------------------------------------------------------------
#include "scene/nodefixture.h"
#include "scene/xsubdivshapenode.h"

namespace {

class SubdivTest : public NodeTest {
protected:
    // A vertex of 13 floats at p; the other attributes follow from p so
    // that their interpolation can be checked.
    static std::vector<float> Vertex(float x, float y, float z)
    {
        return { x, y, z, 0, 1, 0, x / 2, z / 2, z, x, 1, 0, 0 };
    }
    // "/s" on a mesh of the vertices and indices, loaded, viewer at the eye.
    xSubdivShapeNode* Node(const std::vector<std::vector<float>>& vertices, const std::vector<int>& indices,
                           const vector3& eye = vector3(0, 1, 0))
    {
        const std::string mesh = MeshFile("s" + std::to_string(meshes++) + ".x3d2", 13,
                                          "coord normal uv0 uv1 tangent", vertices, indices);
        Eval("new xsubdivshapenode /s; /s.setmesh {" + mesh + "}");
        auto* s = Get<xSubdivShapeNode>("/s");
        EXPECT_TRUE(s->LoadResources()) << log.text;
        ViewFrom(eye);
        gfx->SetTransform(xGfxServer2::Model, matrix44());
        gfx->points.clear();
        return s;
    }
    std::vector<std::vector<float>> Triangle() { return { Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(0, 0, 2) }; }
    std::string Positions()
    {
        std::string r;
        for (const auto& p : gfx->points) {
            char b[64];
            snprintf(b, sizeof(b), "%s(%g %g %g)", r.empty() ? "" : " ", p[0], p[1], p[2]);
            r += b;
        }
        return r;
    }
    int meshes = 0;
};

TEST_F(SubdivTest, ATriangleIsCoveredByAGridOfInterpolatedPoints)
{
    xSubdivShapeNode* s = Node(Triangle(), { 0, 1, 2 });
    ASSERT_TRUE(s->RenderGeometry(scene, &rc));
    // C and the edge from B to C are not reached.
    EXPECT_EQ("(0 0 0) (0 0 1) (1 0 0)", Positions());
    ASSERT_EQ(3u, gfx->points.size());
    EXPECT_EQ(Vertex(0, 0, 1), gfx->points[1]);
    EXPECT_EQ(Vertex(1, 0, 0), gfx->points[2]);
    EXPECT_EQ(1, gfx->pointDraws);
    xMesh2* dyn = gfx->GetMesh();
    EXPECT_EQ(nullptr, dyn) << "the points' mesh is unbound after drawing";
    // Half the segment size: four times as many points, about.
    Eval("/s.setsegmentsize 0.5");
    gfx->points.clear();
    s->RenderGeometry(scene, &rc);
    EXPECT_EQ(10u, gfx->points.size());
}

TEST_F(SubdivTest, TrianglesOutOfReachDegenerateOrIncompleteGiveNoPoints)
{
    struct Case {
        const char* what;
        std::vector<std::vector<float>> vertices;
        std::vector<int> indices;
        vector3 eye;
        size_t points;
    } cases[] = {
        { "viewer above the middle, every corner beyond 10", { Vertex(-30, 0, -30), Vertex(30, 0, -30), Vertex(0, 0, 30) },
          { 0, 1, 2 }, vector3(0, 5, 0), 0 },
        { "one corner within reach", Triangle(), { 0, 1, 2 }, vector3(0, 9, 0), 3 },
        { "A = B", { Vertex(0, 0, 0), Vertex(0, 0, 0), Vertex(0, 0, 2) }, { 0, 1, 2 }, vector3(0, 1, 0), 0 },
        { "A = C", { Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(0, 0, 0) }, { 0, 1, 2 }, vector3(0, 1, 0), 0 },
    };
    for (const Case& c : cases) {
        xSubdivShapeNode* s = Node(c.vertices, c.indices, c.eye);
        EXPECT_TRUE(s->RenderGeometry(scene, &rc)) << c.what;
        EXPECT_EQ(c.points, gfx->points.size()) << c.what << ": " << Positions();
        Eval("delete /s");
    }
    // A group whose index count is not a multiple of 3: the whole
    // triangles only.
    xSubdivShapeNode* s = Node(Triangle(), { 0, 1, 2 });
    s->GetMeshResource()->GetGroup(0).numIndices = 2;
    s->RenderGeometry(scene, &rc);
    EXPECT_EQ(0u, gfx->points.size());
}

TEST_F(SubdivTest, OlderHardwareAndMissingMeshesDrawNothing)
{
    xSubdivShapeNode* s = Node(Triangle(), { 0, 1, 2 });
    gfx->featureSet = xGfxServer2::DX8;
    EXPECT_FALSE(s->RenderGeometry(scene, &rc));
    EXPECT_EQ(0, gfx->pointDraws);
    gfx->featureSet = xGfxServer2::DX9;
    Eval("new xsubdivshapenode /none");
    EXPECT_FALSE(Get<xSubdivShapeNode>("/none")->RenderGeometry(scene, &rc));
    // A mesh of another layout has nothing to interpolate.
    const std::string cube = std::string(X_HOME_DIR) + "/export/meshes/test/cube.xvx2";
    Eval("new xsubdivshapenode /cube; /cube.setmesh {" + cube + "}");
    ASSERT_TRUE(Get<xSubdivShapeNode>("/cube")->LoadResources());
    EXPECT_FALSE(Get<xSubdivShapeNode>("/cube")->RenderGeometry(scene, &rc));
    EXPECT_EQ(0, gfx->pointDraws);
    // Geometry binds nothing of its own.
    EXPECT_TRUE(s->ApplyGeometry(scene));
    EXPECT_EQ(0xC2, s->GetMeshUsage());
}

TEST_F(SubdivTest, ShaderDistancesCommandsAndSaving)
{
    Eval("new xsubdivshapenode /s; /s.setshader colr shaders:subdiv.fx");
    auto* s = Get<xSubdivShapeNode>("/s");
    // The shader entry gets the recording shader in place of the file's.
    shader->AddRef();
    s->FindShaderEntry(xMaterialNode::StringToFourCC("colr"))->refShader = shader;
    RecordingShader* rs = Shader();
    ASSERT_TRUE(s->ApplyShader(xMaterialNode::StringToFourCC("colr"), scene));
    EXPECT_EQ(std::vector<float>({ 7.0f }), rs->Get(xShaderState::MinDist));
    EXPECT_EQ(std::vector<float>({ 10.0f }), rs->Get(xShaderState::MaxDist));
    for (const char* bad : { "/s.setsegmentsize 0", "/s.setsegmentsize -1", "/s.setmaxdistance 0" }) {
        EXPECT_FALSE(Run(bad)) << bad;
    }
    EXPECT_EQ("1.0", Eval("/s.getsegmentsize"));
    Eval("/s.setsegmentsize 0.25; /s.setmaxdistance 20");
    Eval("/s.saveas {" + dir.File("s.n2") + "}");
    const std::string saved = xtest::ReadFile(dir.File("s.n2"));
    EXPECT_NE(std::string::npos, saved.find(".setsegmentsize 0.250000\n.setmaxdistance 20.000000\n")) << saved;
    Eval("delete /s; sel /; get {" + dir.File("s.n2") + "}");
    EXPECT_EQ("20.0", Eval("/s.getmaxdistance"));
}

}  // namespace
