//------------------------------------------------------------------------------
//  The shadow passes of a render path: the condition on the shadow server
//  and the stencil bits, and whole frames of the game's render path with a
//  volume written through the shadow server's coordinate buffers.
//------------------------------------------------------------------------------
#include "renderpath/rpfixture.h"
#include "shadow/xshadowserver.h"
#include "shadow/xshadowpackage.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "support/xtestkernel.h"
#include <cstring>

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

TEST_F(ScenePathTest, SceneServerDrawsBoxShadowAndClearColour)
{
    OpenScene();
    ASSERT_TRUE(gfx->IsDisplayOpen());
    EXPECT_STREQ("data:shaders/", ks->GetFileServer()->GetAssign("shaders").Get());
    ASSERT_GT(gfx->GetNumStencilBits(), 0);

    matrix44 camera;
    camera.m[3][2] = 6.0f;
    // The caster in the middle, a wall behind it that does not fill the
    // screen, and a volume to the caster's right from in front of the wall
    // to behind it.
    matrix44 wall;
    wall.m[0][0] = 6.0f;
    wall.m[1][1] = 4.0f;
    wall.m[2][2] = 0.2f;
    wall.m[3][2] = -3.0f;
    Context(Box("caster", vector4(1, 0, 0, 1)));
    Context(Box("wall", vector4(1, 1, 1, 1)), wall);
    // A material no sequence names is in no bucket.
    Context(Box("green", vector4(0, 1, 0, 1), "shaders:shape.fx"), wall);
    Context(Light(vector3(0, 0, 100), vector4(0.2f, 0.2f, 0.2f, 1.0f)));
    Context(Caster());
    int volumeVertices = 0;
    volume = [&](const matrix44&) {
        gfx->SetTransform(xGfxServer2::Model, matrix44());
        int max = shadow->GetMaxNumCoords(xShadowServer::ZPass);
        float* p = nullptr;
        int n = 0;
        ASSERT_TRUE(shadow->GetCoordBuffer(xShadowServer::ZPass, p, n));
        // A box x 1..2, y -0.5..0.5, z -5..0.5 as 12 triangles.
        const float corner[8][3] = {{1, -0.5f, -5}, {2, -0.5f, -5}, {2, 0.5f, -5}, {1, 0.5f, -5},
                                    {1, -0.5f, 0.5f}, {2, -0.5f, 0.5f}, {2, 0.5f, 0.5f}, {1, 0.5f, 0.5f}};
        const int tris[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                 {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
        for (const auto& t : tris) {
            for (int c : t) {
                if (n + 1 > max) FAIL();
                memcpy(p, corner[c], sizeof(corner[c]));
                p += 3;
                n++;
            }
        }
        volumeVertices = n;
        shadow->SetCoordBuffer(xShadowServer::ZPass, p, n);
    };
    auto frame = [&]() {
        gfx->QueueText("frame", vector4(1, 1, 1, 1), 0.9f, 0.9f);
        EXPECT_TRUE(Frame(camera));
    };
    // Sequence shaders get their numbers at the first frame's Begin, after
    // the shapes were sorted: the first frame draws only the volume.
    frame();
    EXPECT_EQ(1, scene->GetSceneInstances());
    frame();
    EXPECT_EQ(3, scene->GetSceneInstances());
    EXPECT_EQ(2, scene->GetSceneInstanceGroups());
    EXPECT_EQ(0, scene->GetRenderPath().GetPass(0).GetPhase(0).GetSequence(0).GetShader()->GetShaderIndex());
    EXPECT_EQ(36, volumeVertices);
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
}
