//------------------------------------------------------------------------------
//  The shadow passes of a render path: the condition on the shadow server
//  and the stencil bits, and whole frames of the game's render path with a
//  volume written through the shadow server's coordinate buffers.
//------------------------------------------------------------------------------
#include "renderpath/rpfixture.h"
#include "driver/xscenedriver.h"
#include "shadow/xshadowserver.h"
#include "shadow/xshadowpackage.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "support/xtestkernel.h"

TEST_F(ShadowPathTest, ConditionedPassRunsOnlyWithStencilBitsAndShadowsShown)
{
    struct Case {
        const char* name;
        bool stencil;
        bool show;
        int phases;
    };
    const Case cases[] = {
        {"stencil bits, shadows shown", true, true, 1},
        {"stencil bits, setshowshadows false", true, false, 0},
        {"no stencil bits, shadows shown", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stencil) {
            Open();
        } else {
            Open(xDisplayMode2::Fullscreen, 0);
        }
        ASSERT_EQ(c.stencil, gfx->GetNumStencilBits() > 0);
        xtest::Call(shadow, "setshowshadows").B(c.show).Run();
        {
            xRenderPath2 rp;
            Load(rp, "<RenderTarget name='rt' format='X8R8G8B8' relSize='0.5'/>"
                     "<Pass shadowEnabledCondition='true' renderTarget='rt' clearColor='1 0 0 1'>"
                     "<Phase shader='shaders:phase_opaque.fx' fourcc='colr' sort='None'/></Pass>");
            ASSERT_EQ(1, rp.Begin());
            EXPECT_EQ(c.phases, rp.GetPass(0).Begin(&rp));
            EXPECT_EQ(c.phases ? rp.FindRenderTarget("rt")->texture.Get() : nullptr, gfx->GetRenderTarget());
            EXPECT_EQ(c.phases > 0, gfx->InBeginScene());
            if (c.phases) {
                rp.GetPass(0).GetPhase(0).Begin();
                rp.GetPass(0).GetPhase(0).End();
            }
            EXPECT_EQ(c.phases > 0, rp.GetPass(0).End());
            rp.End();
            gfx->SetRenderTarget(nullptr);
            rp.Close();
        }
        gfx->CloseDisplay();
    }
}

TEST_F(ShadowPathTest, DriverDrawsBoxShadowAndClearColour)
{
    xDisplayMode2 mode;
    mode.SetWindowTitle("Test");
    mode.SetWidth(800);
    mode.SetHeight(600);
    gfx->SetDisplayMode(mode);
    xSceneDriver driver;
    driver.Open("data:shaders/dx7_renderpath.xml");
    ASSERT_TRUE(gfx->IsDisplayOpen());
    EXPECT_STREQ("data:shaders/", ks->GetFileServer()->GetAssign("shaders").Get());
    ASSERT_GT(gfx->GetNumStencilBits(), 0);

    xMesh2* box = xSceneDriver::NewBox();
    xTexture2* white = xSceneDriver::NewWhiteTexture();
    matrix44 camera;
    camera.m[3][2] = 6.0f;
    // The caster in the middle, a wall behind it that does not fill the
    // screen, and a volume to the caster's right from in front of the wall
    // to behind it.
    matrix44 caster;
    matrix44 wall;
    wall.m[0][0] = 6.0f;
    wall.m[1][1] = 4.0f;
    wall.m[2][2] = 0.2f;
    wall.m[3][2] = -3.0f;
    xLight light;
    light.type = 1;
    light.transform.m[3][2] = 100.0f;
    light.ambient = vector4(0.2f, 0.2f, 0.2f, 1.0f);
    int volumeVertices = 0;
    driver.shadowVolumes = [&]() {
        gfx->SetTransform(xGfxServer2::Model, matrix44());
        int max = shadow->GetMaxNumCoords(xShadowServer::ZPass);
        float* p = nullptr;
        int n = 0;
        ASSERT_TRUE(shadow->GetCoordBuffer(xShadowServer::ZPass, p, n));
        // The box's triangles scaled and moved: x 1..2, y -0.5..0.5,
        // z -5..0.5.
        float* v = box->LockVertices();
        ushort* ix = box->LockIndices();
        for (int i = 0; i < 36; i++) {
            if (n + 1 > max) FAIL();
            const float* src = v + ix[i] * 8;
            p[0] = src[0] + 1.5f;
            p[1] = src[1];
            p[2] = src[2] * 5.5f - 2.25f;
            p += 3;
            n++;
        }
        box->UnlockIndices();
        box->UnlockVertices();
        volumeVertices = n;
        shadow->SetCoordBuffer(xShadowServer::ZPass, p, n);
    };
    auto frame = [&]() {
        driver.BeginScene(camera);
        driver.AddShape(box, "shaders:default.fx", caster, vector4(1, 0, 0, 1), white);
        driver.AddShape(box, "shaders:default.fx", wall, vector4(1, 1, 1, 1), white);
        // A material no sequence names is in no bucket.
        driver.AddShape(box, "shaders:shape.fx", wall, vector4(0, 1, 0, 1), white);
        driver.AddLight(light);
        gfx->QueueText("frame", vector4(1, 1, 1, 1), 0.9f, 0.9f);
        driver.RenderScene();
        driver.EndScene();
        EXPECT_TRUE(driver.PresentScene());
    };
    // Sequence shaders get their numbers at the first frame's Begin, after
    // the shapes were sorted: the first frame draws no shape.
    frame();
    EXPECT_EQ(0, driver.instances);
    frame();
    EXPECT_EQ(2, driver.instances);
    // One mesh and material: bound once for both shapes.
    EXPECT_EQ(1, driver.instanceGroups);
    EXPECT_EQ(0, driver.GetRenderPath().GetPass(0).GetPhase(0).GetSequence(0).GetShader()->GetShaderIndex());
    EXPECT_EQ(36, volumeVertices);
    EXPECT_EQ(2, driver.shadowPasses);
    std::vector<int> boxPixel = RgbAt(400, 300);
    EXPECT_GT(boxPixel[0], 200);
    EXPECT_LT(boxPixel[1], 30);
    // The wall, lit and in the shadow, and the clear colour beside it.
    EXPECT_EQ(std::vector<int>({255, 255, 255}), RgbAt(300, 200));
    std::vector<int> shadowed = RgbAt(490, 300);
    EXPECT_NEAR(102, shadowed[0], 6);
    EXPECT_NEAR(102, shadowed[1], 6);
    EXPECT_NEAR(117, shadowed[2], 6);
    EXPECT_EQ(std::vector<int>({127, 153, 204}), RgbAt(5, 5));

    // Shadows off: the same frame without the darkening.
    xtest::Call(shadow, "setshowshadows").B(false).Run();
    frame();
    EXPECT_EQ(std::vector<int>({255, 255, 255}), RgbAt(490, 300));

    box->Release();
    white->Release();
    driver.Close();
}
