//------------------------------------------------------------------------------
//  The swing shape node: the angle over time and place, the axis across
//  the wind, the matrix and box handed to the shader, the handles while
//  unloaded, the commands and saving.
//------------------------------------------------------------------------------
#include "scene/nodefixture.h"
#include "nature/xswingshapenode.h"
#include <cmath>

namespace {

const float Pi = 3.14159265f;

class SwingTest : public NodeTest {
protected:
    xSwingShapeNode* Node(const std::string& settings = "")
    {
        Eval("new xswingshapenode /s; /s.setmesh {" + std::string(X_HOME_DIR) + "/export/meshes/test/plant.xvx2}");
        if (!settings.empty()) Eval(settings);
        auto* s = Get<xSwingShapeNode>("/s");
        EXPECT_TRUE(s->LoadResources()) << log.text;
        return s;
    }
    void SetWind(const vector4& w)
    {
        rc.GetVariableContext().GetVariable(xVariableServer::Instance()->GetVariableHandleByName("wind"))->SetFloat4(
            xFloat4{ w.x, w.y, w.z, w.w });
    }
    void PlaceAt(const vector3& p)
    {
        matrix44 m;
        m.Translate(p);
        gfx->SetTransform(xGfxServer2::Model, m);
    }
};

TEST_F(SwingTest, TheAngleSwingsAboutThreeTenthsOfTheSwingAngle)
{
    xSwingShapeNode* s = Node("/s.setswingangle 20");
    // Time 0 at the origin: the sine term is 0.
    EXPECT_NEAR(6.0f * Pi / 180.0f, s->ComputeAngle(vector3(), 0.0f), 1e-6f);
    // Places whose coordinates add up to half a swing time apart swing
    // opposite at every moment.
    for (float t : { 0.3f, 1.1f, 2.7f }) {
        const float a = s->ComputeAngle(vector3(1.0f, 0.5f, 0.0f), t) - 0.3f * s->GetSwingAngle();
        const float b = s->ComputeAngle(vector3(2.0f, 1.0f, 1.0f), t) - 0.3f * s->GetSwingAngle();
        EXPECT_NEAR(a, -b, 1e-5f) << t;
    }
    // The extremes: 1.0 and -0.4 times the swing angle.
    EXPECT_NEAR(s->GetSwingAngle(), s->ComputeAngle(vector3(), 1.25f), 1e-5f);
    EXPECT_NEAR(-0.4f * s->GetSwingAngle(), s->ComputeAngle(vector3(), 3.75f), 1e-5f);
}

TEST_F(SwingTest, TheShaderGetsTheSwingAboutTheAxisAcrossTheWind)
{
    xSwingShapeNode* s = Node("/s.setswingangle 20");
    SetWind(vector4(1.0f, 0.0f, 0.0f, 0.25f));
    PlaceAt(vector3());
    RecordingShader* sh = Shader();
    ASSERT_TRUE(s->RenderShader('colr', scene, &rc));
    // About the z axis: the plant leans in the xy plane, z stays.
    const std::vector<float> m = sh->Get(xShaderState::Swing);
    ASSERT_EQ(16u, m.size());
    const float a = 6.0f * Pi / 180.0f;
    EXPECT_NEAR(cosf(a), m[0], 1e-6f);
    EXPECT_NEAR(-sinf(a), m[1], 1e-6f);
    EXPECT_NEAR(sinf(a), m[4], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, m[10]);
    EXPECT_EQ(std::vector<float>({ 1.0f, 0.0f, 0.0f, 0.25f }), sh->Get(xShaderState::Wind));
    // Without a horizontal wind there is no axis: no swing, no shrinking.
    SetWind(vector4(0.0f, 1.0f, 0.0f, 1.0f));
    sh = Shader();
    s->RenderShader('colr', scene, &rc);
    matrix44 id;
    EXPECT_EQ(std::vector<float>(&id.m[0][0], &id.m[0][0] + 16), sh->Get(xShaderState::Swing));
}

TEST_F(SwingTest, TheBoxGoesToTheShaderAndUnloadedNodesDoNotRender)
{
    xSwingShapeNode* s = Node();
    EXPECT_NE(xVariable::InvalidHandle, s->GetTimeHandle());
    shader->AddRef();
    s->SetShader(xMaterialNode::StringToFourCC("colr"), "shaders:swing.fx");
    s->FindShaderEntry(xMaterialNode::StringToFourCC("colr"))->refShader = shader;
    RecordingShader* sh = Shader();
    ASSERT_TRUE(s->ApplyShader(xMaterialNode::StringToFourCC("colr"), scene));
    // The plant: crossed quads 1 wide, 2 high, on y = 0.
    EXPECT_EQ(std::vector<float>({ -0.5f, 0.0f, -0.5f }), sh->Get(xShaderState::BoxMinPos));
    EXPECT_EQ(std::vector<float>({ 0.5f, 2.0f, 0.5f }), sh->Get(xShaderState::BoxMaxPos));
    EXPECT_EQ(std::vector<float>({ 0.0f, 1.0f, 0.0f }), sh->Get(xShaderState::BoxCenter));
    s->UnloadResources();
    EXPECT_EQ(xVariable::InvalidHandle, s->GetTimeHandle());
    EXPECT_EQ(xVariable::InvalidHandle, s->GetWindHandle());
    EXPECT_FALSE(s->RenderShader('colr', scene, &rc));
    EXPECT_EQ(0x81, s->GetMeshUsage());
}

TEST_F(SwingTest, CommandsTakeDegreesAndSavesCarryThem)
{
    Node();
    // Before any "setswingangle": 45 degrees.
    EXPECT_EQ("45.0", Eval("/s.getswingangle"));
    EXPECT_EQ("5.0", Eval("/s.getswingtime"));
    Eval("/s.setswingangle 30; /s.setswingtime 4");
    EXPECT_EQ("30.0", Eval("/s.getswingangle"));
    EXPECT_FALSE(Run("/s.setswingtime 0"));
    Eval("/s.saveas {" + dir.File("s.n2") + "}");
    const std::string saved = xtest::ReadFile(dir.File("s.n2"));
    EXPECT_NE(std::string::npos, saved.find(".setswingangle 30.000000\n.setswingtime 4.000000\n")) << saved;
}

}  // namespace
