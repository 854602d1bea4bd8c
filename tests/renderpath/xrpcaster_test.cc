//------------------------------------------------------------------------------
//  A shadow caster in whole frames of the game's render path: a cube above
//  the ground darkens the ground under it, with z-pass and z-fail volumes.
//------------------------------------------------------------------------------
#include "renderpath/rpfixture.h"
#include "shadow/xshadowcaster.h"
#include "shadow/xshadowserver.h"
#include "shadow/xshadowpackage.h"
#include "shadow/cubescene.h"
#include "kernel/xkernelserver.h"
#include "support/xtestkernel.h"

namespace {

class CasterPathTest : public ScenePathTest {
protected:
    // The window pixel (top row 0) of a world point in the last frame.
    std::vector<int> Pixel(const vector3& w)
    {
        vector4 c = vector4(w.x, w.y, w.z, 1.0f) * gfx->GetTransform(xGfxServer2::ViewProjection);
        return RgbAt((int)((c.x / c.w + 1.0f) * 400.0f), (int)((1.0f - c.y / c.w) * 300.0f));
    }
};

} // namespace

TEST_F(CasterPathTest, ACubeAboveTheGroundDarkensThePixelsUnderIt)
{
    OpenScene();
    ASSERT_GT(gfx->GetNumStencilBits(), 0);

    const std::string cubeFile = std::string(X_TEST_DATA_DIR) + "/mesh/cube.xvx2";
    xShadowCaster* caster = shadow->NewShadowCaster(xShadowServer::StaticCaster, cubeFile.c_str());
    caster->SetFilename(cubeFile.c_str());
    ASSERT_TRUE(caster->Load());

    const matrix44 camera = CubeCamera();
    matrix44 ground;
    ground.Scale(vector3(12, 0.2f, 12));
    ground.SetTranslation(vector3(0, -0.1f, 0));
    Context(Box("ground", vector4(1, 1, 1, 1)), ground);
    Context(Box("cube", vector4(1, 0, 0, 1)), CubeModel());
    xLightNode* light = Light(vector3(0, 1, 0), vector4(0.3f, 0.3f, 0.3f, 1.0f));
    Context(light);
    // The caster's volume at the cube's place.
    Context(Caster(), CubeModel());
    int pairs = 0;
    int coords = 0;
    volume = [&](const matrix44& model) {
        gfx->SetTransform(xGfxServer2::Model, matrix44());
        caster->RenderShadow(model, 0);
        pairs = caster->GetNumSilhouetteIndices() / 2;
        int type = shadow->GetUseZFail() ? xShadowServer::ZFail : xShadowServer::ZPass;
        float* p = nullptr;
        shadow->GetCoordBuffer(type, p, coords);
    };
    auto frame = [&](const vector3& lightVector) {
        light->SetPosition(lightVector);
        EXPECT_TRUE(Frame(camera));
    };
    // The first frame numbers the sequence shaders and draws no shape.
    frame(vector3(0, 1, 0));

    // The beside points and one more in front of the cube.
    const std::vector<vector3>& under = CubeUnder;
    std::vector<vector3> beside = CubeBeside;
    beside.push_back(vector3(0, 0, 1.5f));
    shadow->SetShowShadows(false);
    frame(vector3(0, 1, 0));
    std::vector<std::vector<int>> lit;
    for (const vector3& w : under) lit.push_back(Pixel(w));
    for (const vector3& w : beside) lit.push_back(Pixel(w));
    shadow->SetShowShadows(true);

    for (const auto& k : CubeShadowCases) {
        SCOPED_TRACE(CubeTrace(k));
        shadow->SetUseZFail(k.zfail);
        frame(k.light);
        EXPECT_EQ(k.pairs, pairs);
        EXPECT_EQ(k.coords, coords);
        if (1.0f == k.light.x) continue;
        for (size_t i = 0; i < under.size(); i++) {
            std::vector<int> p = Pixel(under[i]);
            // Blended 0.6 towards the dark blue of the shadow colour.
            EXPECT_NEAR(0.4f * lit[i][1], p[1], 3) << i;
            EXPECT_LT(p[0], lit[i][0]) << i;
        }
        for (size_t i = 0; i < beside.size(); i++) {
            EXPECT_EQ(lit[under.size() + i], Pixel(beside[i])) << i;
        }
    }

    caster->Release();
}
