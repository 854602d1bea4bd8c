#ifndef TEST_SHADOWFIXTURE_H
#define TEST_SHADOWFIXTURE_H
//------------------------------------------------------------------------------
//  The drawing fixture with the shadow server: the shipped shaders, an
//  open display and identity transforms.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "shadow/xshadowpackage.h"
#include "shadow/xshadowserver.h"
#include "kernel/xfileserver2.h"

// A flat colour over positions given in clip space, writing depth.
inline const char* const FloorEffect =
    "float4 MatDiffuse = 0 0.5 0 1;\n"
    "glsl vertex vs @{\n"
    "layout(location = 0) in vec3 position;\n"
    "void main() { gl_Position = vec4(position, 1.0); }\n"
    "}@\n"
    "glsl fragment ps @{ void main() { xColor = MatDiffuse; } }@\n"
    "technique t { pass p { vertex = vs; fragment = ps; cullmode = none; alphablendenable = false;"
    " zenable = true; zwriteenable = true; zfunc = always; stencilenable = false; } }\n";

class ShadowDeviceTest : public GlTest {
protected:
    // After GlTest::SetUp and any change of the graphics server.
    void OpenShadowDevice()
    {
        ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_TEST_DATA_DIR "/../../data/shaders"));
        Open();
        shadow = static_cast<xShadowServer*>(ks->New("xshadowserver", "/sys/servers/shadow"));
        ASSERT_TRUE(shadow);
        for (auto t : {xGfxServer2::Model, xGfxServer2::View, xGfxServer2::Projection}) {
            gfx->SetTransform(t, matrix44());
        }
    }
    // Before GlTest::TearDown.
    void CloseShadowDevice()
    {
        if (gfx->InBeginScene()) gfx->EndScene();
        gfx->SetMesh(nullptr);
        gfx->SetShader(nullptr);
    }
    void ReleaseShadowServer()
    {
        if (xShadowServer::HasInstance()) xShadowServer::Instance()->Release();
        shadow = nullptr;
    }

    xShadowServer* shadow = nullptr;
};

#endif
